#pragma once
// A machine's address as its "IP Settings" text: "host[:port] PROTOCOL
// channel" ("192.168.1.100:5000 TCP 0"). ZEB-Setup keeps one per output of
// a machine in "machines.ini" and hands its first two words to Pellam's
// "/i:", which reads them the same way.

#include <QString>

#include <cstdint>

namespace common {

struct IpSettings {
  QString hostPort;     // the first word as written ("10.0.0.7:5000")
  QString host;         // its part before ":", trimmed
  QString portText;     // its part after ":", trimmed ("" when there is none)
  int32_t port = 0;     // portText as a number: the default port when there is none, 0 when
                        // it is no whole number
  QString protocol;     // the second word as written ("TCP", "UDP")
  QString rest;         // what follows it: the channel and anything after
  int32_t channel = 0;  // the rest's leading number, made whole; 0 when there is none
  // The channel held to the machines' channels, as a load sends it.
  int32_t held_channel() const;
  // The words may reach a command line: the first of letters, digits, ".",
  // ":" and "-" (not beginning with "-"), the second TCP or UDP in any case.
  bool usable() const;
};

// The text as the machine list reads it: each word ends at the next blank
// (TakeToken), the rest trimmed.
IpSettings read_ip_settings(const QString& text, int32_t defaultPort);

// The text as a load batch reads it: the words are split at every run of
// white space (blanks, tabs, line ends). It differs from read_ip_settings
// only for a text with white space other than one or more blanks between
// its words, or more than one blank before them.
IpSettings read_ip_settings_words(const QString& text, int32_t defaultPort);

// The texts of a machine output: host ":" port " TCP" and, with a channel,
// " " + the channel.
QString ip_settings_text(const QString& host, int32_t port);
QString ip_settings_text(const QString& host, int32_t port, int32_t channel);

}  // namespace common
