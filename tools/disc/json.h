// A small JSON writer for the tool's reports. Its output is pure ASCII: catalogue bytes are read
// as text (text.h) and everything beyond printable ASCII is written as \u escapes, so that any
// reader takes it whatever its encoding.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace disc {

// A JSON string (quotes included) of catalogue bytes, as above.
std::string JsonString(std::string_view bytes);
void AppendJsonString(std::string& out, std::string_view bytes);

// Writes one JSON document onto the end of `out`, value by value, putting the commas between
// them; `out` may be emptied between two calls (a report written as it comes).
class JsonWriter {
 public:
  explicit JsonWriter(std::string& out) : out_(out) {}

  void BeginObject() { Open('{'); }
  void EndObject() { Close('}'); }
  void BeginArray() { Open('['); }
  void EndArray() { Close(']'); }
  // The name of the next value in an object.
  void Key(std::string_view name);
  void String(std::string_view bytes);
  void Number(std::int64_t n);
  void Number(std::uintmax_t n);
  void Bool(bool b);
  void Null();
  // A line break before the next key or value, after its comma: a document that lists findings
  // reads one to a line.
  void LineBreak() { lineBreak_ = true; }

 private:
  void BeforeValue();
  void Open(char c);
  void Close(char c);

  std::string& out_;
  std::vector<bool> first_;  // for each open object or array: whether nothing is in it yet
  bool afterKey_ = false;
  bool lineBreak_ = false;
};

}  // namespace disc
