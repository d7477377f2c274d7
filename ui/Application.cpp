#include "Application.h"

#include <cstdlib>
#include <new>

#include "Fail.h"
#include "Form.h"
#include "Text.h"

namespace ui {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  if (Application != nullptr) Fail("one application at a time");
  Application = this;
}

TApplication::~TApplication() {
  // Forms go while the application object is still reachable from their destructors.
  while (!Components().empty()) delete Components().back();
  Application = nullptr;
}

void TApplication::Initialize(const ApplicationDesc& desc) {
  platform::Initialize(desc);
  detail::SchemeChanged();  // asked again of this platform
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  platform::SetApplicationTitle(title);
}

void TApplication::SetIcon(const std::vector<IconImage>& images) {
  platform::SetApplicationIcon(images);
}

void TApplication::Run() {
  if (mainForm_ == nullptr || terminated_) return;
  mainForm_->Show();
  if (mainForm_->NativeHandle() == nullptr) return;  // nothing could be shown
  platform::RunLoop([this] { return !terminated_; });
}

std::vector<TForm*> TApplication::Forms() const {
  std::vector<TForm*> forms;
  for (TComponent* c : Components()) {
    if (auto* f = dynamic_cast<TForm*>(c)) forms.push_back(f);
  }
  return forms;
}

TForm* TApplication::ActiveForm() const {
  // The newest visible form that takes input: a modal form while it is open.
  const auto forms = Forms();
  for (auto it = forms.rbegin(); it != forms.rend(); ++it) {
    if ((*it)->Visible() && (*it)->Enabled()) return *it;
  }
  return mainForm_;
}

void TApplication::MessageBox(const std::string& text, const std::string& caption, MsgIcon icon) {
  TForm* owner = ActiveForm();
  // Texts written for Windows break lines with CR ("two carriage returns": an empty line).
  platform::MessageBox(owner != nullptr ? owner->NativeHandle() : nullptr,
                       text::ShownLine(text::WithLfLineBreaks(caption)),
                       text::WithLfLineBreaks(text), icon);
}

std::string ErrorReportText(const std::string& message) {
  if (!message.empty() && static_cast<unsigned char>(message.back()) > '.') return message + ".";
  return message;
}

void TApplication::ShowError(const std::string& message) {
  MessageBox(ErrorReportText(message), title_, MsgIcon::Error);
}

void TApplication::ShowException(const std::exception& e) {
  const bool outOfMemory = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  ShowError(outOfMemory ? OutOfMemoryMessage : e.what());
}

void TApplication::Guard(const std::function<void()>& handler) {
#if __cpp_exceptions
  try {
    handler();
  } catch (const std::exception& e) {
    ShowException(e);
  }
#else
  handler();
#endif
}

void TApplication::ShellExecute(const NativeString& file) {
  ShellRequest r;
  TForm* owner = mainForm_;
  r.owner = owner != nullptr ? owner->NativeHandle() : nullptr;
  r.file = file;
  // What the desktop's shell would say: which file, and why it could not be opened, over the
  // window that asked if it is still there. The file is an installer line of the catalogue, of any
  // length: a caption is cut as the layer cuts its own.
  r.onFailed = [owner, alive = owner != nullptr ? owner->Alive() : std::weak_ptr<int>()](
                   const std::string& shown, const std::string& why) {
    const Handle h = owner != nullptr && !alive.expired() ? owner->NativeHandle() : nullptr;
    platform::MessageBox(h, text::ShownLine(shown), why, MsgIcon::Error);
  };
  platform::ShellExecute(r);
}

void Fail(std::string_view why) {
  platform::ReportFailure(why);
  // Reporting needs memory too: a second failure on the way ends the process at once.
  static bool failing = false;
  if (!failing && Application != nullptr) {
    failing = true;
    Application->ShowError(std::string(why));
  }
  std::_Exit(3);
}

void FailOutOfMemory() {
  Fail(Application != nullptr ? std::string_view(Application->OutOfMemoryMessage)
                              : "Out of memory");
}

}  // namespace ui
