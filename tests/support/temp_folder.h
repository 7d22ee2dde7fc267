#pragma once
// A fresh folder under the temporary folder for one test, removed with everything in it at the end.
// Tests copy the DLLs they need into it, so each has its own INI files and trace log.
#include <string>

namespace norvak_test {

// The folder of the running test program (the shared output folder), with a trailing backslash.
std::string OutputFolder();

class TempFolder {
 public:
  TempFolder();
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  // The folder with a trailing backslash.
  const std::string& Path() const { return path_; }
  std::string PathOf(const std::string& name) const { return path_ + name; }

  // Copies `name` from the output folder (or from `subfolder` of it) into this folder.
  bool CopyFromOutput(const std::string& name, const std::string& subfolder = "");
  bool WriteFile(const std::string& name, const std::string& text);
  // The whole file ("" when missing).
  std::string ReadFile(const std::string& name) const;

 private:
  std::string path_;
};

}  // namespace norvak_test
