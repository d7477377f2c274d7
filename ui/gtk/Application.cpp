// The application's side of the GTK platform: start-up, the event loop, message boxes, shell
// launches (programs started directly, other files through GIO), the executable's path and the
// conversions of catalogue text.
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <climits>
#include <clocale>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "Launch.h"
#include "Native.h"
#include "Utf8.h"

namespace ui::platform {

using namespace ui::gtk;

void Initialize(const ApplicationDesc& desc) {
  g_set_prgname(desc.name.c_str());
  // The locale GTK would set, set before any other thread runs: setlocale is not safe while
  // another thread reads the locale, as fontconfig's does below.
  if (!setlocale(LC_ALL, ""))
    g_warning("Locale not supported by C library.\n\tUsing the fallback 'C' locale.");
  gtk_disable_setlocale();
  // Making the font map starts Pango's fontconfig set-up on a thread of its own; made here, that
  // work overlaps GTK's start and the parsing of the theme, instead of holding up the first text
  // measured.
  pango_cairo_font_map_get_default();
  gtk_init(nullptr, nullptr);
  // The window class (after gtk_init, which sets its own) that the desktop matches against the
  // StartupWMClass of the program's desktop file, which names the program on its task bar and in
  // its switcher.
  gdk_set_program_class(desc.name.c_str());
}

void SetApplicationIcon(const std::vector<IconImage>& images) {
  GList* icons = nullptr;
  for (const IconImage& i : images) {
    icons =
        g_list_append(icons, gdk_pixbuf_new_from_data(i.rgba, GDK_COLORSPACE_RGB, TRUE, 8, i.size,
                                                      i.size, i.size * 4, nullptr, nullptr));
  }
  gtk_window_set_default_icon_list(icons);
  g_list_free_full(icons, g_object_unref);
}

void SetApplicationTitle(const std::string& title) {
  g_set_application_name(title.c_str());
}

double DesignScale() {
  // GDK applies the desktop's scale factor itself; the text scaling the desktop asks for
  // (GDK_DPI_SCALE, the Xft DPI of the desktop's settings) it applies only to fonts sized in
  // points, and the design's are in pixels. Read once: a window made later is made as the others.
  static const double scale = [] {
    const double dpi = gdk_screen_get_resolution(gdk_screen_get_default());
    return dpi > 0 ? dpi / 96.0 : 1.0;
  }();
  return scale;
}

bool HighContrast() {
  return DarkTheme();
}

void RunLoop(const std::function<bool()>& keepRunning) {
  while (keepRunning()) {
    FlushCss();
    gtk_main_iteration_do(TRUE);
  }
}

namespace {
gboolean RunPosted(gpointer data) {
  auto* task = static_cast<std::function<void()>*>(data);
  (*task)();
  return G_SOURCE_REMOVE;
}
void FreePosted(gpointer data) {
  delete static_cast<std::function<void()>*>(data);
}
}  // namespace

void Post(std::function<void()> task) {
  g_idle_add_full(G_PRIORITY_DEFAULT_IDLE, RunPosted, new std::function<void()>(std::move(task)),
                  FreePosted);
}

namespace {

void ShowMessage(GtkWindow* parent, const std::string& caption, const std::string& text,
                 GtkMessageType type) {
  FlushCss();
  if (parent && !gtk_widget_get_visible(GTK_WIDGET(parent))) parent = nullptr;
  GtkWidget* d = gtk_message_dialog_new(parent, GTK_DIALOG_MODAL, type, GTK_BUTTONS_OK, "%s",
                                        ValidUtf8(text).c_str());
  const std::string title = ValidUtf8(caption);
  gtk_window_set_title(GTK_WINDOW(d), title.c_str());
  OfferCloseBoxOnly(GTK_WINDOW(d));
  // GTK names a message dialog after its kind ("Warning"); a screen reader should read the title.
  atk_object_set_name(gtk_widget_get_accessible(d), title.c_str());
  // GTK 3 message dialogs show no sign of their kind; give them the familiar yellow or red one.
  const bool warning = type == GTK_MESSAGE_WARNING;
  const char* icon = warning ? "dialog-warning" : "dialog-error";
  std::string name = icon;
  if (!gtk_icon_theme_has_icon(gtk_icon_theme_get_default(), icon)) name += "-symbolic";
  GtkWidget* image = gtk_image_new_from_icon_name(name.c_str(), GTK_ICON_SIZE_DIALOG);
  gtk_style_context_add_class(gtk_widget_get_style_context(image),
                              warning ? "autorun-warning" : "autorun-error");
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_message_dialog_set_image(GTK_MESSAGE_DIALOG(d), image);
  G_GNUC_END_IGNORE_DEPRECATIONS
  gtk_widget_show(image);
  gtk_window_set_position(GTK_WINDOW(d),
                          parent ? GTK_WIN_POS_CENTER_ON_PARENT : GTK_WIN_POS_CENTER);
  gtk_dialog_run(GTK_DIALOG(d));
  gtk_widget_destroy(d);
}

// A launch under way: the file, and whom its failure is told.
struct Launch {
  GFile* file;
  std::function<void(const std::string&, const std::string&)> onFailed;
};

void EndLaunch(Launch* launch, GError* error) {
  if (error) {
    gchar* shown = g_file_get_parse_name(launch->file);
    const std::string file = shown, why = error->message;
    g_free(shown);
    g_error_free(error);
    if (launch->onFailed) launch->onFailed(file, why);
  }
  g_object_unref(launch->file);
  delete launch;
}

void OnOpened(GObject*, GAsyncResult* result, gpointer data) {
  GError* error = nullptr;
  g_app_info_launch_default_for_uri_finish(result, &error);
  EndLaunch(static_cast<Launch*>(data), error);
}

void OpenWithDefaultApplication(Launch* launch) {
  gchar* uri = g_file_get_uri(launch->file);
  GdkAppLaunchContext* context = gdk_display_get_app_launch_context(gdk_display_get_default());
  g_app_info_launch_default_for_uri_async(uri, G_APP_LAUNCH_CONTEXT(context), nullptr, OnOpened,
                                          launch);
  g_object_unref(context);
  g_free(uri);
}

// The dynamic loader that an ELF image's program headers name (PT_INTERP); empty for none.
std::string ElfInterpreter(int fd, const unsigned char* head, std::size_t size) {
  if (size < 52) return {};  // a 32-bit ELF header; a 64-bit one is 64 bytes
  const bool wide = head[4] == 2, little = head[5] == 1;
  if (wide && size < 64) return {};
  auto number = [little](const unsigned char* p, int bytes) {
    std::uint64_t n = 0;
    for (int i = 0; i < bytes; ++i) n |= std::uint64_t{p[little ? i : bytes - 1 - i]} << (8 * i);
    return n;
  };
  const int word = wide ? 8 : 4;
  const std::uint64_t table = number(head + (wide ? 32 : 28), word);
  const std::uint64_t entry = number(head + (wide ? 54 : 42), 2);
  const std::uint64_t count = number(head + (wide ? 56 : 44), 2);
  unsigned char header[56];
  const std::size_t needed = wide ? 56 : 32;
  if (entry < needed) return {};
  for (std::uint64_t i = 0; i < count; ++i) {
    const auto at = static_cast<off_t>(table + i * entry);
    if (pread(fd, header, needed, at) != static_cast<ssize_t>(needed)) return {};
    if (number(header, 4) != 3) continue;  // PT_INTERP
    const std::uint64_t offset = number(header + (wide ? 8 : 4), word);
    const std::uint64_t length = number(header + (wide ? 32 : 16), word);
    if (length == 0 || length > PATH_MAX) return {};
    std::string name(length, '\0');
    if (pread(fd, name.data(), length, static_cast<off_t>(offset)) != static_cast<ssize_t>(length))
      return {};
    name.resize(std::strlen(name.c_str()));
    return name;
  }
  return {};
}

// The argument vector that starts the file at `path` as launch::HowStarted says; empty for a file
// that the desktop's default application opens. Where a program that may not be executed names no
// loader or interpreter, the program itself, and the system says why it does not start.
std::vector<std::string> ProgramArguments(const char* path) {
  const int fd = open(path, O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) return {};
  struct stat st;
  unsigned char head[launch::kHeadRoom];
  const ssize_t got = fstat(fd, &st) == 0 && S_ISREG(st.st_mode) ? read(fd, head, sizeof head) : 0;
  const std::size_t size = got > 0 ? static_cast<std::size_t>(got) : 0;
  const std::string_view start(reinterpret_cast<const char*>(head), size);
  const bool mayExecute =
      size > 0 && (st.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) && access(path, X_OK) == 0;
  std::vector<std::string> argv;
  switch (launch::HowStarted(start, mayExecute)) {
    case launch::Start::Open:
      close(fd);
      return {};
    case launch::Start::Directly:
      break;
    case launch::Start::ThroughLoader:
      if (std::string loader = ElfInterpreter(fd, head, size); !loader.empty())
        argv.push_back(std::move(loader));
      break;
    case launch::Start::ThroughInterpreter:
      argv = launch::ScriptInterpreter(start);
      break;
  }
  argv.emplace_back(path);
  close(fd);
  return argv;
}

// Runs in a worker thread, since looking at the file may wait for a disc to spin up. Returns
// whether the file was a program, started or not; a failure to start is the task's error.
void StartIfProgram(GTask* task, gpointer, gpointer data, GCancellable*) {
  auto* launch = static_cast<Launch*>(data);
  gchar* path = g_file_get_path(launch->file);
  const std::vector<std::string> args = path ? ProgramArguments(path) : std::vector<std::string>{};
  if (args.empty()) {
    g_free(path);
    g_task_return_boolean(task, FALSE);
    return;
  }
  // Its own folder as the working folder, no arguments of its own; no shell between.
  // Without G_SPAWN_DO_NOT_REAP_CHILD, GLib starts it through an intermediate child that ends at
  // once, so no zombie is left behind and the program runs on in the background.
  gchar* folder = g_path_get_dirname(path);
  std::vector<gchar*> argv;
  for (const std::string& a : args) argv.push_back(const_cast<gchar*>(a.c_str()));
  argv.push_back(nullptr);
  GError* error = nullptr;
  if (g_spawn_async(folder, argv.data(), nullptr, G_SPAWN_DEFAULT, nullptr, nullptr, nullptr,
                    &error))
    g_task_return_boolean(task, TRUE);
  else
    g_task_return_error(task, error);
  g_free(folder);
  g_free(path);
}

void OnStartTried(GObject*, GAsyncResult* result, gpointer data) {
  auto* launch = static_cast<Launch*>(data);
  GError* error = nullptr;
  const bool program = g_task_propagate_boolean(G_TASK(result), &error);
  if (program || error)
    EndLaunch(launch, error);
  else
    OpenWithDefaultApplication(launch);
}

}  // namespace

void ReportFailure(std::string_view why) {
  std::fwrite(why.data(), 1, why.size(), stderr);
  std::fputc('\n', stderr);
}

void MessageBox(Handle owner, const std::string& caption, const std::string& text, MsgIcon icon) {
  ShowMessage(owner ? GTK_WINDOW(owner->form->outer) : nullptr, caption, text,
              icon == MsgIcon::Warning ? GTK_MESSAGE_WARNING : GTK_MESSAGE_ERROR);
}

void ShellExecute(const ShellRequest& request) {
  // An installer that is a program is started; anything else opens with the desktop's default
  // application for its type. No command line is ever formed from the file's name. Both happen
  // in the background: a disc that has to spin up first must not freeze the window meanwhile.
  auto* launch = new Launch{g_file_new_for_commandline_arg(request.file.c_str()), request.onFailed};
  GTask* task = g_task_new(nullptr, nullptr, OnStartTried, launch);
  g_task_set_task_data(task, launch, nullptr);
  g_task_run_in_thread(task, StartIfProgram);
  g_object_unref(task);
}

namespace {

// What readlink says, however long.
std::string LinkTarget(const char* link) {
  std::string buf(PATH_MAX, '\0');
  for (;;) {
    const ssize_t n = readlink(link, buf.data(), buf.size());
    if (n < 0) return {};
    if (static_cast<std::size_t>(n) < buf.size()) {
      buf.resize(static_cast<std::size_t>(n));
      return buf;
    }
    buf.resize(buf.size() * 2);
  }
}

// A path as /proc/self/maps shows it, which writes a line feed as "\012".
std::string Unescaped(std::string_view shown) {
  std::string path;
  for (std::size_t i = 0; i < shown.size(); ++i) {
    if (shown.substr(i, 4) == "\\012") {
      path += '\n';
      i += 3;
    } else {
      path += shown[i];
    }
  }
  return path;
}

// The file that holds this very code. Started through the dynamic loader (as autorun.sh starts it
// from a medium that keeps no execute bits), the process's executable is the loader, and
// /proc/self/exe names that; the mapping of the program's own code names the program. A name is
// taken only where its file is the one mapped (device and inode): the escape of a line feed in
// the listing cannot be told from those characters in a name.
NativeString FindExecutablePath() {
  const auto here = reinterpret_cast<std::uintptr_t>(&FindExecutablePath);
  std::ifstream maps("/proc/self/maps");
  std::string line;
  while (std::getline(maps, line)) {
    unsigned long long start = 0, end = 0, inode = 0;
    unsigned major = 0, minor = 0;
    int pathAt = -1;
    if (std::sscanf(line.c_str(), "%llx-%llx %*s %*s %x:%x %llu %n", &start, &end, &major, &minor,
                    &inode, &pathAt) < 5 ||
        pathAt < 0 || here < start || here >= end) {
      continue;
    }
    const std::string_view shown = std::string_view(line).substr(static_cast<std::size_t>(pathAt));
    for (const std::string& path : {Unescaped(shown), std::string(shown)}) {
      struct stat st;
      if (!path.empty() && path[0] == '/' && stat(path.c_str(), &st) == 0 && st.st_ino == inode &&
          ::major(st.st_dev) == major && ::minor(st.st_dev) == minor) {
        return path;
      }
    }
    break;
  }
  return LinkTarget("/proc/self/exe");
}

}  // namespace

// Found once: the program's file does not change while it runs, and every request asks.
NativeString ExecutablePath() {
  static const NativeString path = FindExecutablePath();
  return path;
}

std::string DisplayFromCatalogue(std::string_view line, std::size_t count) {
  return encoding::Utf8FromCatalogue(line, count);
}

NativeString NativeFromCatalogue(std::string_view bytes) {
  NativeString out(bytes);
  for (char& ch : out)
    if (ch == '\\') ch = '/';
  return out;
}

NativeString NativeFromUtf8(const std::string& text) {
  return text;
}

SystemError LastError() {
  return {};  // GTK's creation functions do not fail: they end the process when memory runs out
}

}  // namespace ui::platform
