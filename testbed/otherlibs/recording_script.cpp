#include "recording_script.h"

#include <cstring>

namespace otherlibs {

RecordingScript::RecordingScript() {
  char name[64];
  ControlMappingName(name, sizeof(name), GetCurrentProcessId());
  mapping_ = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                sizeof(RecordingControl), name);
  if (mapping_ == nullptr) return;
  control_ = static_cast<RecordingControl*>(
      MapViewOfFile(mapping_, FILE_MAP_ALL_ACCESS, 0, 0, sizeof(RecordingControl)));
  if (control_ == nullptr) return;
  std::memset(control_, 0, sizeof(RecordingControl));
  control_->magic = kControlMagic;
}

RecordingScript::~RecordingScript() {
  // A library still loaded keeps its own view of the block (and so the block itself); the next
  // script opens the same block again and starts from zero.
  if (control_ != nullptr) {
    control_->script_count = 0;
    control_->call_count = 0;
    control_->plug_and_play = 0;
    UnmapViewOfFile(control_);
  }
  if (mapping_ != nullptr) CloseHandle(mapping_);
}

void RecordingScript::Answer(const char* member, uint16_t status, uint32_t out_value) {
  if (control_ == nullptr) return;
  for (uint32_t i = 0; i < control_->script_count; ++i) {
    if (std::strcmp(control_->scripts[i].member, member) == 0) {
      control_->scripts[i].status = status;
      control_->scripts[i].out_value = out_value;
      return;
    }
  }
  if (control_->script_count >= kMaxScripts) return;
  ScriptedAnswer& answer = control_->scripts[control_->script_count++];
  std::strncpy(answer.member, member, kNameLength - 1);
  answer.status = status;
  answer.out_value = out_value;
}

void RecordingScript::SetPlugAndPlay(bool plug_and_play) {
  if (control_ != nullptr) control_->plug_and_play = plug_and_play ? 1 : 0;
}

std::vector<Call> RecordingScript::Calls() const {
  std::vector<Call> calls;
  if (control_ == nullptr) return calls;
  uint32_t count = static_cast<uint32_t>(control_->call_count);
  if (count > kMaxCalls) count = kMaxCalls;
  for (uint32_t i = 0; i < count; ++i) {
    const RecordedCall& recorded = control_->calls[i];
    calls.push_back({recorded.member,
                     std::vector<uint32_t>(recorded.args, recorded.args + recorded.arg_count)});
  }
  return calls;
}

std::vector<std::string> RecordingScript::CalledMembers() const {
  std::vector<std::string> members;
  for (const Call& call : Calls()) members.push_back(call.member);
  return members;
}

void RecordingScript::ClearCalls() {
  if (control_ != nullptr) control_->call_count = 0;
}

std::string FlavourPath(const char* flavour, const char* file_name) {
  char path[MAX_PATH];
  DWORD length = GetModuleFileNameA(nullptr, path, MAX_PATH);
  std::string folder(path, length);
  folder = folder.substr(0, folder.find_last_of("\\/") + 1);
  return folder + "otherlibs\\" + flavour + "\\" + file_name;
}

HMODULE LoadFlavour(const char* flavour, const char* file_name) {
  return LoadLibraryA(FlavourPath(flavour, file_name).c_str());
}

}  // namespace otherlibs
