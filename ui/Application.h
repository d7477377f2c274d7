// The application object: the forms it owns, the main loop, message boxes, the general error
// report and the shell.
#pragma once

#include <exception>
#include <functional>
#include <string>
#include <vector>

#include "Controls.h"

namespace ui {

class TForm;

class TApplication : public TComponent {
 public:
  TApplication();
  ~TApplication() override;

  void Initialize(const ApplicationDesc& desc);
  // The running executable's full path.
  NativeString ExeName() const { return platform::ExecutablePath(); }
  void SetTitle(const std::string& title);
  // The icon the desktop shows for the program's windows, where it is not a resource of the
  // executable (platform::SetApplicationIcon).
  void SetIcon(const std::vector<IconImage>& images);
  // What the general error report says when memory runs out: the library's own text for it is
  // English ("std::bad_alloc").
  std::string OutOfMemoryMessage = "Out of memory";
  // What the report of a window or list entry the system cannot make begins with; the control's
  // name and the system's error follow.
  std::string CannotCreateMessage = "Cannot create";
  // What assistive tools call the action of a link (a label that opens something).
  std::string LinkActionName = "Open";

  // Creates a form owned by the application; the first one becomes the main form.
  template <class F>
  void CreateForm(F*& reference) {
    reference = new F(this);
    if (mainForm_ == nullptr) mainForm_ = reference;
  }
  TForm* MainForm() const { return mainForm_; }
  // Shows the main form and serves events until the program is to end.
  void Run();
  void Terminate() { terminated_ = true; }
  bool Terminated() const { return terminated_; }

  void MessageBox(const std::string& text, const std::string& caption, MsgIcon icon);
  // The general error report: the error's text, with a full stop added when its last character
  // comes after '.', in a box with the error icon and the application's title. Handlers report
  // the errors they meet through it.
  void ShowError(const std::string& message);
  // The same for an exception; a failed allocation says OutOfMemoryMessage.
  void ShowException(const std::exception& e);
  // Runs a handler; an exception that leaves it goes to the general error report. (The Windows
  // program is built without exceptions: there the standard library's failures end the process
  // after the same report.)
  void Guard(const std::function<void()>& handler);
  void ShellExecute(const NativeString& file);

  TForm* ActiveForm() const;
  std::vector<TForm*> Forms() const;

 private:
  std::string title_;
  TForm* mainForm_ = nullptr;
  bool terminated_ = false;
};

// The live application object; set while a TApplication exists.
extern TApplication* Application;

// The general error report's text for an error message.
std::string ErrorReportText(const std::string& message);

}  // namespace ui
