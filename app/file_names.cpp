// Decoding and encoding file names in the system's encoding, without loss.
#include "app/file_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <QFile>

#include <climits>
#include <cwchar>

namespace orvalis {
namespace {

constexpr char16_t kEscapeFirst = 0xDC80;
constexpr char16_t kEscapeLast = 0xDCFF;

void AppendCodePoint(QString& text, char32_t code) {
  text += QString::fromUcs4(&code, 1);
}

// The code point's bytes in the system's encoding; where that has none for it, UTF-8.
void AppendEncoded(std::string& bytes, char32_t code) {
  char buffer[MB_LEN_MAX];
  std::mbstate_t state{};
  const std::size_t n = std::wcrtomb(buffer, wchar_t(code), &state);
  if (n != std::size_t(-1)) {
    bytes.append(buffer, n);
    return;
  }
  bytes += QString::fromUcs4(&code, 1).toUtf8().toStdString();
}

bool Exists(const std::string& path) {
  struct stat info {};
  return lstat(path.c_str(), &info) == 0;
}

}  // namespace

QString FileNameText(std::string_view local) {
  QString text;
  std::mbstate_t state{};
  std::size_t at = 0;
  while (at < local.size()) {
    wchar_t code = 0;
    std::size_t n = std::mbrtowc(&code, local.data() + at, local.size() - at, &state);
    // Only what encodes back to the same bytes is decoded; the rest is escaped.
    bool decoded = n != std::size_t(-1) && n != std::size_t(-2) &&
                   !(char32_t(code) >= kEscapeFirst && char32_t(code) <= kEscapeLast);
    if (decoded) {
      if (n == 0) n = 1;
      std::string again;
      AppendEncoded(again, char32_t(code));
      decoded = local.substr(at, n) == again;
    }
    if (!decoded) {
      const unsigned char byte = static_cast<unsigned char>(local[at]);
      // ASCII always decodes; the escapes stand for the bytes of the upper half only.
      AppendCodePoint(text, byte < 0x80 ? char32_t(byte) : char32_t(0xDC00 + byte));
      state = std::mbstate_t{};
      ++at;
      continue;
    }
    AppendCodePoint(text, char32_t(code));
    at += n;
  }
  return text;
}

std::string LocalFileName(const QString& text) {
  std::string bytes;
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t unit = text[i].unicode();
    if (unit >= kEscapeFirst && unit <= kEscapeLast) {
      bytes += char(unit - 0xDC00);
    } else if (QChar::isHighSurrogate(unit) && i + 1 < text.size() &&
               QChar::isLowSurrogate(text[i + 1].unicode())) {
      AppendEncoded(bytes, QChar::surrogateToUcs4(unit, text[i + 1].unicode()));
      ++i;
    } else {
      AppendEncoded(bytes, unit);
    }
  }
  if (!text.contains(QChar::ReplacementCharacter) || Exists(bytes)) return bytes;

  // Qt decoded the name as UTF-8 and put U+FFFD for what did not decode: the folder's entry
  // that Qt names so is the file meant.
  const qsizetype slash = text.lastIndexOf('/');
  const std::string folder = slash < 0    ? std::string(".")
                             : slash == 0 ? std::string("/")
                                          : LocalFileName(text.left(slash));
  const QString name = text.mid(slash + 1);
  DIR* listing = opendir(folder.c_str());
  if (!listing) return bytes;
  std::string found;
  int matches = 0;
  while (const dirent* entry = readdir(listing)) {
    if (QFile::decodeName(entry->d_name) == name) {
      found = entry->d_name;
      ++matches;
    }
  }
  closedir(listing);
  // Two entries Qt shows alike cannot be told apart: neither is taken.
  if (matches != 1) return bytes;
  if (slash < 0) return found;
  return (folder == "/" ? std::string() : folder) + "/" + found;
}

}  // namespace orvalis
