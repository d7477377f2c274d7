// The JSON writer of check's report: its strings pure ASCII, the catalogue's bytes read as text,
// and its commas.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "json.h"

namespace {

TEST(JsonString, EscapesToAsciiAndReadsBadBytesAsWindows1252) {
  const struct {
    std::string bytes, json;
  } cases[] = {
      {"plain", "\"plain\""},
      {"a\"b\\c\n\t\r\x01", "\"a\\\"b\\\\c\\n\\t\\r\\u0001\""},
      {"caf\xC3\xA9 \xF0\x9F\x98\x80", "\"caf\\u00e9 \\ud83d\\ude00\""},  // valid UTF-8
      {"caf\xE9 \x80\x81", "\"caf\\u00e9 \\u20ac\\u0081\""},              // not UTF-8
      {std::string("nul\0", 4), "\"nul\\u0000\""},
      {"\xED\xA0\x80", "\"\\u00ed\\u00a0\\u20ac\""},  // an encoded surrogate is not UTF-8
  };
  for (const auto& c : cases) EXPECT_EQ(disc::JsonString(c.bytes), c.json) << c.bytes;
}

// The commas fall between values at every depth, a line break after its comma, and an object's
// keys are strings like any other.
TEST(JsonWriter, PutsCommasBetweenValuesAndBreaksLinesAfterThem) {
  std::string out;
  disc::JsonWriter json(out);
  json.BeginObject();
  json.Key("list");
  json.BeginArray();
  for (std::int64_t i : {1, 2}) {
    json.LineBreak();
    json.BeginObject();
    json.Key("n");
    json.Number(i);
    json.Key("\"k\"");
    json.Bool(i == 1);
    json.EndObject();
  }
  json.EndArray();
  json.LineBreak();
  json.Key("empty");
  json.BeginArray();
  json.EndArray();
  json.Key("size");
  json.Number(std::uintmax_t{1} << 40);
  json.Key("none");
  json.Null();
  json.Key("text");
  json.String("caf\xE9");
  json.EndObject();
  EXPECT_EQ(out,
            "{\"list\":[\n{\"n\":1,\"\\\"k\\\"\":true},\n{\"n\":2,\"\\\"k\\\"\":false}],\n"
            "\"empty\":[],\"size\":1099511627776,\"none\":null,\"text\":\"caf\\u00e9\"}");
}

}  // namespace
