#include "Application.h"

#include <new>

#include "Forms.h"
#include "Text.h"

namespace ui {

TApplication* Application = nullptr;

TApplication::TApplication() : TComponent(nullptr) {
  if (Application != nullptr) std::__throw_logic_error("one application at a time");
  Application = this;
}

TApplication::~TApplication() {
  // Forms go while the application object is still reachable from their destructors.
  while (!Components().empty()) delete Components().back();
  Application = nullptr;
}

void TApplication::Initialize() {
  platform::Initialize();
}

void TApplication::SetTitle(const std::string& title) {
  title_ = title;
  platform::SetApplicationTitle(title);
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
  // The library's own text for a failed allocation is English ("std::bad_alloc").
  const bool sinMemoria = dynamic_cast<const std::bad_alloc*>(&e) != nullptr;
  ShowError(sinMemoria ? "Memoria insuficiente" : e.what());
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
  platform::ShellExecute(r);
}

}  // namespace ui
