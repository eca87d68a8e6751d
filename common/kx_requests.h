#pragma once
// The requests and reply forms of the KX machines' text protocol
// (common/kx_protocol.h) as texts: ZEB-Setup and Pellam build and read
// them here.

#include <QByteArray>
#include <QString>

#include "common/kx_protocol.h"

namespace kxproto {

// Framing: the request text and CR LF, one byte per character (ANSI).
QByteArray frame(const QString& request);
// The liveness probe framed: "# ", CR LF and a NUL byte.
QByteArray probe_request();

// An identity or network query's word: the word and kQueryMark ("MODEL?");
// a request puts kRequestStart before it.
QString query_word(const QString& word);

// Register reads: "#Y 1," + parameter, then "," + index where given.
QString read_register(int parameter);
QString read_register(int parameter, int index);
// Register writes: "#Y 0," + parameter + "," + value, then "," + index.
QString write_register(int parameter, int value);
QString write_register(int parameter, int value, int index);

// "#LDIM size,bank" or "#LDAUX size,bank": the announcement of an upload.
QString upload_request(const char* word, qint64 size, int bank);

// Reply prefixes: "~01@" + word ("~01@MODEL", "~01@LDIM"), "~01@Y 1," +
// parameter + "," and "~01@Y 0," + parameter + ",".
QString reply_prefix(const QString& word);
QString read_reply_prefix(int parameter);
QString write_reply_prefix(int parameter);

// A machine's refusal: the reply holds "ERR". refusal_text is the part from
// "ERR" on ("" when there is none).
bool is_refusal(const QString& reply);
QString refusal_text(const QString& reply);
// A failed upload acknowledgement: the reply holds "ERROR".
bool is_upload_error(const QString& reply);

}  // namespace kxproto
