#pragma once
// One simulated KX machine's own behaviour: its identity, network values and
// parameters, and the reply it gives to each text request. No sockets here:
// the simulator hands it one request at a time (without its line end) and
// sends what it answers.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace kxsim {

// What a machine is at start: identity, network values, outputs and the
// starting values of its parameters.
struct MachineProfile {
  std::string model = "KX-400";
  std::string version = "3.12.1111";
  std::string serial = "KX0000001";
  std::string mac = "00-1D-56-00-00-01";
  std::string name = "KX-DEVICE";
  std::string mask = "255.0.0.0";
  std::string gateway = "127.0.0.1";
  int dhcp = 0;
  int outputs = 4;  // 1 to 16
  // The display at an output (0-based): "" none; default "KX-MON 24,1920x1080".
  std::map<int, std::string> monitors;
  // Starting parameter values: "201", or "202.1" (parameter 202 of output 1),
  // "150.3" (parameter 150 of channel 3).
  std::map<std::string, long> params;

  // Sets one value by its option key (model, version, sn, mac, name, mask,
  // gateway, dhcp, outputs, monitorN, or a parameter "P" / "P.I"). False for
  // an unknown key or a value that does not fit it.
  bool set(const std::string& key, const std::string& value);
};

// Parameters whose index is the output (mode); those whose index is the
// channel are is_channel_parameter's (the protocol's constants).
bool is_output_parameter(int number);

class Device {
 public:
  static constexpr int kMaxChannels = 16;

  Device(const MachineProfile& profile, std::string address);

  struct Answer {
    Answer(std::string text = std::string()) : body(std::move(text)) {}  // NOLINT: replies read as texts
    std::string body;                                                    // the reply after "~01@"; "" with reply false
    bool reply = true;
    std::string newAddress;  // "#NET-IP": the address to move to
  };
  // The answer to one request (the text from "#" to its line end).
  Answer answer(const std::string& request);

  // After a successful move to a new address.
  void moved(const std::string& address) { address_ = address; }
  const std::string& address() const { return address_; }

  // A parameter's value (index: channel, output or input; ignored for the
  // others). 0 for a parameter never set.
  long param(int number, int index = 0) const;
  const MachineProfile& profile() const { return profile_; }

 private:
  Answer identity(const std::string& word, const std::string& args);
  Answer register_request(const std::string& args);
  Answer answer_register_read(int number, const std::vector<long>& v, const std::string& args);
  Answer answer_register_write(int number, const std::vector<long>& v, const std::string& args);
  Answer monitor(const std::string& args);
  Answer copy_edid(const std::string& args);
  std::string key(int number, long index) const;

  MachineProfile profile_;
  std::string address_;
  std::map<std::string, long> params_;
};

// "~01@ERR 003 " + text: the machine's refusal of a request it cannot carry
// out (the text is the request without "#").
std::string refusal(const std::string& requestText);

}  // namespace kxsim
