/*
 * Takes an address text apart into its fields and puts one together again. The two readers split
 * the words differently, but both hand them to from_words, so the same words give the same fields.
 * Reading refuses nothing: usable() has to be asked before the words go on a command line.
 */
#include "common/ip_settings.h"

#include <QStringList>

#include "common/kx_protocol.h"
#include "common/strings.h"

namespace common {
namespace {

// Host, port and channel from the words.
IpSettings from_words(const QString& hostPort, const QString& protocol, const QString& rest, int32_t defaultPort) {
  IpSettings s;
  s.hostPort = hostPort;
  s.protocol = protocol;
  s.rest = rest;
  s.channel = round_long(leading_number(rest));
  const int colon = hostPort.indexOf(QLatin1Char(':'));
  s.host = trim_blanks(colon < 0 ? hostPort : hostPort.left(colon));
  s.portText = colon < 0 ? QString() : trim_blanks(hostPort.mid(colon + 1));
  bool number = false;
  const int value = s.portText.toInt(&number);
  s.port = s.portText.isEmpty() ? defaultPort : (number ? value : 0);
  return s;
}

}  // namespace

int32_t IpSettings::held_channel() const { return ClampLong(0, kxproto::kLastChannel, channel); }

bool IpSettings::usable() const {
  // A leading "-" would let the word pass for an option on a command line.
  if (!ascii_word(hostPort, ".:-") || hostPort.startsWith(QLatin1Char('-'))) return false;
  const QString word = protocol.toUpper();
  return word == QLatin1String("TCP") || word == QLatin1String("UDP");
}

IpSettings read_ip_settings(const QString& text, int32_t defaultPort) {
  QString rest = text;
  QString hostPort;
  QString protocol;
  TakeToken(rest, hostPort, QStringLiteral(" "));
  TakeToken(rest, protocol, QStringLiteral(" "));
  return from_words(hostPort, protocol, trim_blanks(rest), defaultPort);
}

IpSettings read_ip_settings_words(const QString& text, int32_t defaultPort) {
  // value() gives "" for a word that is not there, so a text of one word leaves the protocol
  // empty.
  const QStringList words = text.simplified().split(QLatin1Char(' '));
  return from_words(words.value(0), words.value(1), words.mid(2).join(QLatin1Char(' ')), defaultPort);
}

QString ip_settings_text(const QString& host, int32_t port) {
  return host + QLatin1Char(':') + QString::number(port) + QStringLiteral(" TCP");
}

QString ip_settings_text(const QString& host, int32_t port, int32_t channel) {
  return ip_settings_text(host, port) + QLatin1Char(' ') + QString::number(channel);
}

}  // namespace common
