#pragma once
// The text protocol of the KX machines, the one vocabulary of everything
// that speaks it (ZEB-Setup's devices, Pellam's loader, the simulator).
// A request is "#" + a word and its arguments, then CR LF; a reply is
// "~01@" + the request's word and what it answers, then CR LF. Register
// requests: "#Y 1,P[,I]" reads parameter P (of index I: a channel, an
// output or an input), "#Y 0,P,V[,I]" writes value V; the reply echoes
// "Y 1,P,V[,I]" or "Y 0,P,V[,I]". Plain constants only, so that a program
// without Qt can use them too.

namespace kxproto {

// Framing.
constexpr char kRequestStart = '#';
constexpr char kReplyStart[] = "~01@";
constexpr char kLineEnd[] = "\r\n";

// Request words (after "#").
constexpr char kRegisterWord[] = "Y";
constexpr int kRegisterWrite = 0;
constexpr int kRegisterRead = 1;
constexpr char kUploadImageWord[] = "LDIM";       // "#LDIM size,bank[,channel]"
constexpr char kUploadAuxWord[] = "LDAUX";        // "#LDAUX size,bank"
constexpr char kMonitorTypeWord[] = "MON_TYPE?";  // "#MON_TYPE? output"
constexpr char kCopyEdidWord[] = "CPEDID";        // "#CPEDID output"
constexpr char kSetAddressWord[] = "NET-IP";      // "#NET-IP address"
constexpr char kQueryMark = '?';                  // "#MODEL?": an identity or network query
// Identity and network words, asked with kQueryMark ("#MODEL?") and
// answered with the word, a blank and the value ("~01@MODEL KX-200").
constexpr char kModelWord[] = "MODEL";
constexpr char kVersionWord[] = "VERSION";
constexpr char kSerialWord[] = "SN";
constexpr char kNameWord[] = "NAME";
constexpr char kMacWord[] = "NET-MAC";
constexpr char kMaskWord[] = "NET-MASK";
constexpr char kGatewayWord[] = "NET-GATE";
constexpr char kDhcpWord[] = "NET-DHCP";
// The liveness probe: "# " (the empty word), answered "OK".
constexpr char kProbeText[] = "# ";
constexpr char kProbeReply[] = "OK";

// Reply forms. A refusal holds "ERR" and a number ("ERR 003 request"); an
// upload acknowledgement that failed holds "ERROR"; the last one of an
// upload ends in "END".
constexpr char kRefusalMark[] = "ERR";
constexpr char kUploadErrorMark[] = "ERROR";
constexpr char kUploadEndWord[] = "END";

// A machine as it comes: its address, and the port the protocol is spoken
// on.
constexpr char kDefaultAddress[] = "192.168.1.100";
constexpr int kDevicePort = 5000;

// Memory banks: the image banks 0 to kLastImageBank (the markup of the
// programmes goes to the last), then the AUX memory channels from
// kFirstAuxBank (AUX channel n is bank kFirstAuxBank + n) to kLastAuxBank.
// Channels 0 to kLastChannel.
constexpr int kLastImageBank = 127;
constexpr int kMarkupBank = kLastImageBank;
constexpr int kFirstAuxBank = 1024;
constexpr int kLastAuxBank = 1056;
constexpr int kLastChannel = 15;

// Parameters.
enum Parameter : int {
  kParamPlayback = 150,        // per channel: a PlaybackValue (reads 1/2 playing)
  kParamPlaybackLimit1 = 152,  // per channel
  kParamPlaybackLimit2 = 153,  // per channel
  kParamProgramNow = 154,      // per channel: programme counted from 0
  kParamProgramNext = 155,     // per channel
  kParamInputHdcp = 105,       // index 0: 0 enabled, 1 disabled
  kParamEdidType = 201,
  kParamOutputMode = 202,     // per output: 0-3
  kParamStacking = 212,       // bit mask
  kParamInputMode = 301,      // index 0: video mode at the input
  kParamTestPattern = 334,    // index 0
  kParamInputHdcpSeen = 335,  // index 0
  kParamNoSignal = 343,       // 0-10
};

// Values written to kParamPlayback.
enum PlaybackValue : int {
  kPlaybackStop = 0,
  kPlaybackPlay = 1,
  kPlaybackResume = 2,
  kPlaybackPause = 3,
};

// The parameters whose index is a channel.
constexpr bool is_channel_parameter(int number) { return number >= kParamPlayback && number <= kParamProgramNext; }

}  // namespace kxproto
