#include "report.h"

#include <cstdio>
#include <system_error>

#include "json.h"
#include "labels.h"
#include "media.h"
#include "menus.h"
#include "text.h"

namespace disc {
namespace {

// The catalogue's name as messages give it: relative to the folder as the user wrote it.
std::string CatalogueName(const fs::path& folder) {
  if (folder == ".") return "info.txt";
  return DisplayName(folder / "info.txt");
}

// Standard output gathered into large writes: a check of a big catalogue may report a finding on
// every record, and on Windows each Write is a system call.
struct Output {
  std::string text;

  Output() = default;
  Output(const Output&) = delete;
  Output& operator=(const Output&) = delete;
  ~Output() { Flush(); }

  void FlushWhenFull() {
    if (text.size() >= 64 * 1024) Flush();
  }
  void Flush() {
    if (!text.empty()) Write(false, text);
    text.clear();
  }
};

constexpr const char* kFinished =
    "a finished disc: the menus, autorun.sh and autorun.inf at its root are the tool's, and "
    "whole";

const char* SeverityName(Severity s) {
  return s == Severity::Error ? "error" : "warning";
}

std::string Summary(const CheckResult& r) {
  std::string text = r.errors + r.warnings == 0
                         ? "no errors or warnings"
                         : Plural(r.errors, "error") + ", " + Plural(r.warnings, "warning");
  return text + "; the menu lists " + Plural(r.programs, "program");
}

// The image's size: the folder's files and, where the folder is not a finished disc, the files
// the disc gets from us (the menus where they are to be found).
std::uintmax_t ImageBytes(const CheckResult& r, const Options& o) {
  ImageSize size = r.size;
  if (!r.finished) {
    const Programs p = DefaultPrograms(o);
    for (const fs::path& menu : {p.win32, p.linux}) {
      std::error_code ec;
      const std::uintmax_t bytes = fs::file_size(menu, ec);
      if (!ec) size.AddData(bytes);
    }
    size.AddData(1);  // autorun.sh
    size.AddData(1);  // autorun.inf
  }
  return size.Bytes();
}

}  // namespace

std::optional<CheckResult> CheckAsText(const Options& o) {
  const fs::path& folder = *o.folder;
  const std::string file = CatalogueName(folder);
  Output out;
  try {
    const CheckResult result = Check(folder, [&](const Finding& f) {
      std::string& t = out.text;
      t += file;
      if (f.line > 0) {
        t += ':';
        Append(t, f.line);
      }
      if (f.line > 0 && f.column > 0) {
        t += ':';
        Append(t, f.column);
      }
      t.append(": ").append(SeverityName(f.severity)).append(": ").append(f.message);
      t.append(" [").append(f.code).append("]\n");
      out.FlushWhenFull();
    });
    const Label label = DiscLabel(result.title);
    if (!label.windows.empty() && !label.whole)
      out.text.append(file)
          .append(": note: the title does not fit the disc's names whole: ")
          .append(LabelNote(label)) += '\n';
    if (result.finished) out.text.append(file).append(": note: ").append(kFinished) += '\n';
    out.text.append(file)
        .append(": note: the disc takes ")
        .append(SizeAndMedium(ImageBytes(result, o))) += '\n';
    out.text.append(file).append(": ").append(Summary(result)).append("\n");
    return result;
  } catch (const CheckFailure& e) {
    out.Flush();
    std::fflush(stdout);
    Say(e.what());
    return std::nullopt;
  }
}

int CheckAsJson(const Options& o) {
  const fs::path& folder = *o.folder;
  const std::string file = CatalogueName(folder);
  Output out;
  JsonWriter json(out.text);
  json.BeginObject();
  json.Key("tool");
  json.String("autorun-disc");
  json.Key("catalogue");
  json.String(file);
  json.Key("text");
  json.String(
      "catalogue text is read as Windows-1252 unless a line is valid UTF-8; columns count bytes");
  json.Key("findings");
  json.BeginArray();
  try {
    const CheckResult result = Check(folder, [&](const Finding& f) {
      json.LineBreak();
      json.BeginObject();
      json.Key("file");
      json.String(file);
      json.Key("line");
      json.Number(f.line);
      if (f.column > 0) {
        json.Key("column");
        json.Number(f.column);
      }
      json.Key("severity");
      json.String(SeverityName(f.severity));
      json.Key("code");
      json.String(f.code);
      json.Key("message");
      json.String(f.message);
      json.EndObject();
      out.FlushWhenFull();
    });
    json.EndArray();
    const int status = ExitStatus(result);
    const Label label = DiscLabel(result.title);
    const std::uintmax_t bytes = ImageBytes(result, o);
    const Medium* medium = SmallestMedium(bytes);
    json.LineBreak();
    json.Key("title");
    json.String(result.title);
    json.Key("label");
    json.BeginObject();
    json.Key("windows");
    json.String(label.windows);
    json.Key("volume");
    json.String(label.volume);
    json.Key("volume_id");
    json.String(label.volumeId);
    json.Key("linux");
    json.String(label.onLinux);
    json.Key("whole");
    json.Bool(label.whole);
    json.Key("note");
    json.String(LabelNote(label));
    json.EndObject();
    json.Key("programs");
    json.Number(result.programs);
    json.Key("finished");
    json.Bool(result.finished);
    json.Key("size");
    json.BeginObject();
    json.Key("bytes");
    json.Number(bytes);
    json.Key("medium");
    if (medium) {
      json.String(medium->name);
    } else {
      json.Null();
    }
    json.Key("note");
    json.String(SizeAndMedium(bytes));
    json.EndObject();
    json.Key("errors");
    json.Number(result.errors);
    json.Key("warnings");
    json.Number(result.warnings);
    json.Key("summary");
    json.String(Summary(result));
    json.Key("status");
    json.Number(std::int64_t{status});
    json.EndObject();
    out.text += '\n';
    return status;
  } catch (const CheckFailure& e) {
    json.EndArray();
    json.LineBreak();
    json.Key("failure");
    json.String(e.what());
    json.Key("status");
    json.Number(std::int64_t{kFailure});
    json.EndObject();
    out.text += '\n';
    out.Flush();
    std::fflush(stdout);
    Say(e.what());
    return kFailure;
  }
}

int RunCheck(const Options& o) {
  if (o.json) return CheckAsJson(o);
  const std::optional<CheckResult> result = CheckAsText(o);
  if (result) SayLinuxMenuSystems(FindPrograms(o, false, false).linux);
  return result ? ExitStatus(*result) : kFailure;
}

}  // namespace disc
