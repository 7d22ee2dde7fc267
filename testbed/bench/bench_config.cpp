#include "bench_config.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <vector>

#include "bench_machine.h"
#include "device_objects.h"
#include "kodra_board.h"
#include "pci_space.h"

namespace bench {
namespace {

struct Section {
  std::string name;
  int line;
  std::map<std::string, std::string> keys;  // lower-case key -> value
};

std::string Trim(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r\n");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r\n") - first + 1);
}

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return text;
}

bool StartsWith(const std::string& text, const char* prefix) { return Lower(text).rfind(prefix, 0) == 0; }

bool ReadSections(const std::string& path, std::vector<Section>& sections, std::string& error) {
  std::ifstream file(path);
  if (!file) {
    error = "cannot open " + path;
    return false;
  }
  std::string raw;
  for (int line = 1; std::getline(file, raw); ++line) {
    std::string text = Trim(raw.substr(0, raw.find(';')));
    if (text.empty()) continue;
    if (text.front() == '[' && text.back() == ']') {
      sections.push_back(Section{Trim(text.substr(1, text.size() - 2)), line, {}});
    } else if (text.find('=') != std::string::npos && !sections.empty()) {
      size_t equals = text.find('=');
      sections.back().keys[Lower(Trim(text.substr(0, equals)))] = Trim(text.substr(equals + 1));
    } else {
      error = path + ":" + std::to_string(line) + ": not a section or a key";
      return false;
    }
  }
  return true;
}

class Keys {
 public:
  Keys(const Section& section, std::string& error) : section_(section), error_(error) {}
  unsigned long Number(const char* key, unsigned long fallback) {
    auto found = section_.keys.find(key);
    if (found == section_.keys.end()) return fallback;
    char* end = nullptr;
    unsigned long value = std::strtoul(found->second.c_str(), &end, 0);
    if (end == found->second.c_str() || *end != '\0') Fail(key);
    return value;
  }
  std::string Text(const char* key, const char* fallback) {
    auto found = section_.keys.find(key);
    return found == section_.keys.end() ? fallback : Lower(found->second);
  }
  const std::map<std::string, std::string>& All() const { return section_.keys; }
  void Fail(const std::string& key) {
    if (error_.empty()) error_ = "[" + section_.name + "] line " + std::to_string(section_.line) + ": bad " + key;
  }

 private:
  const Section& section_;
  std::string& error_;
};

int FamilyNamed(const std::string& name) {
  for (int family = 0; family < NVB_FAMILY_COUNT; ++family)
    if (Lower(name) == FamilyName(family)) return family;
  return -1;
}

void ApplyBench(Machine& m, Keys keys) {
  std::string clock = keys.Text("clock", "virtual");
  if (clock != "virtual" && clock != "real") keys.Fail("Clock");
  m.realTime = clock == "real";
  m.portQuantumNs = DWORD(keys.Number("portquantumns", m.portQuantumNs));
  m.perfHz = keys.Number("perffrequency", DWORD(m.perfHz));
  std::string ports = keys.Text("ports", "routed");
  if (ports != "routed" && ports != "trapped") keys.Fail("Ports");
  m.portMode = ports == "trapped" ? NVB_PORTS_TRAPPED : NVB_PORTS_ROUTED;
  InstallPortTrap(m.portMode == NVB_PORTS_TRAPPED);
  m.devices->tolvexPresent = keys.Number("tolvex", 1) != 0;
}

void ApplyKodraBoard(Machine& m, Keys keys) {
  NvBenchKodraConfig config{};
  config.bus = BYTE(keys.Number("bus", 0));
  config.device = BYTE(keys.Number("device", 0));
  config.function = BYTE(keys.Number("function", 0));
  config.vendorId = WORD(keys.Number("vendorid", 0));
  config.deviceId = WORD(keys.Number("deviceid", 0));
  const char* barKeys[4] = {"bar1", "bar2", "bar3", "bar4"};
  for (int bar = 0; bar < 4; ++bar) config.bars[bar] = WORD(keys.Number(barKeys[bar], 0));
  config.fifoDepth = DWORD(keys.Number("fifodepth", 0));
  config.highGain = keys.Text("gain", "low") == "high";
  config.highBits = WORD(keys.Number("highbits", 0));
  int index = AddKodraBoard(config);
  if (index < 0) {
    keys.Fail("placement");
    return;
  }
  KodraBoard& board = *m.kodraBoards[index];
  board.digitalIn = WORD(keys.Number("digitalin", 0));
  for (int channel = 0; channel < kKodraChannels; ++channel) {
    std::string key = "channel" + std::to_string(channel);
    auto found = keys.All().find(key);
    if (found != keys.All().end() && !ParseSignal(found->second, board.signals[channel])) keys.Fail(key);
  }
}

void ApplyPciFunction(Machine& m, Keys keys) {
  PciSpace::Registers registers;
  registers.fill(0);
  registers[0] = DWORD(keys.Number("vendorid", 0xFFFF)) | DWORD(keys.Number("deviceid", 0xFFFF)) << 16;
  if (!m.pci->AddFunction(int(keys.Number("bus", 0)), int(keys.Number("device", 0)), int(keys.Number("function", 0)),
                          registers))
    keys.Fail("placement");
}

}  // namespace

bool ParseSignal(const std::string& text, NvBenchSignal& signal) {
  std::istringstream words(Lower(text));
  std::string kind;
  words >> kind;
  NvBenchSignal parsed{};
  if (kind == "pattern") {
    parsed.kind = NVB_SIGNAL_PATTERN;
  } else if (kind == "dc") {
    parsed.kind = NVB_SIGNAL_DC;
    if (!(words >> parsed.volts)) return false;
  } else if (kind == "sine") {
    parsed.kind = NVB_SIGNAL_SINE;
    if (!(words >> parsed.amplitude >> parsed.frequency)) return false;
    if (!(words >> parsed.volts)) parsed.volts = 0.0;
  } else if (kind == "code") {
    parsed.kind = NVB_SIGNAL_CODE;
    unsigned long code = 0;
    if (!(words >> code) || code > 0xFFF) return false;
    parsed.code = WORD(code);
  } else {
    return false;
  }
  signal = parsed;
  return true;
}

bool LoadBenchConfig(const std::string& path, std::string& error) {
  std::vector<Section> sections;
  if (!ReadSections(path, sections, error)) return false;
  Machine& m = TheMachine();
  Guard guard(m.lock);
  std::array<long, NVB_FAMILY_COUNT> interfaces;
  interfaces.fill(-1);
  std::array<DWORD, NVB_FAMILY_COUNT> boards{};
  for (const Section& section : sections) {
    Keys keys(section, error);
    if (Lower(section.name) == "bench") {
      ApplyBench(m, keys);
    } else if (Lower(section.name) == "interfaces") {
      for (const auto& key : section.keys) {
        int family = FamilyNamed(key.first);
        if (family < 0) keys.Fail(key.first);
        else interfaces[family] = long(keys.Number(key.first.c_str(), 0));
      }
    } else if (StartsWith(section.name, "board")) {
      int family = FamilyNamed(keys.Text("family", "kodra"));
      if (family != NVB_KODRA) keys.Fail("Family");
      else {
        ApplyKodraBoard(m, keys);
        ++boards[family];
      }
    } else if (StartsWith(section.name, "pci")) {
      ApplyPciFunction(m, keys);
    } else {
      keys.Fail("section name");
    }
    if (!error.empty()) return false;
  }
  for (int family = 0; family < NVB_FAMILY_COUNT; ++family)
    m.devices->classes[family].instances = interfaces[family] >= 0 ? DWORD(interfaces[family]) : boards[family];
  return true;
}

}  // namespace bench
