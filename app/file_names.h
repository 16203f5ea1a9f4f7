// File names between the file system's bytes and the program's text.
#pragma once

#include <QString>

#include <string>
#include <string_view>

namespace orvalis {

// A file name as text: decoded in the system's encoding (the locale's character set), bytes
// that do not decode kept as the lone surrogates U+DC80 … U+DCFF, so that LocalFileName
// gives the very same bytes back (a Latin-1 name on a UTF-8 system opens and saves again).
QString FileNameText(std::string_view local);

// The bytes of a file name given as text: the inverse of FileNameText. A name that Qt's own
// file functions decoded (a file dialog's choice, a dropped file) has lost undecodable bytes
// to U+FFFD; when it names no file as it is, the entry of its folder that Qt would show by
// that name is taken instead.
std::string LocalFileName(const QString& text);

}  // namespace orvalis
