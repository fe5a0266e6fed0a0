/*
 * Turns paths and names into the bytes the update server receives. These are request lines wrapped
 * around RequestLineSafe, upper-cased package names, and the query paths of the download log and
 * the older server log.
 */
#include "server/request_text.h"

#include "common/text.h"

namespace voq {

std::string RawRequest(std::string_view path) {
  return "GET " + RequestLineSafe(path) + " HTTP/1.0\r\n\r\n";
}

std::string WebRequest(std::string_view path, std::string_view host) {
  std::string r = "GET " + RequestLineSafe(path) + " HTTP/1.0\r\n";
  r += "Host: " + RequestLineSafe(host) + "\r\n";
  r += "User-Agent: " + std::string(kUserAgent) + "\r\n\r\n";
  return r;
}

std::string UpperAscii(std::string_view text) {
  std::string out(text);
  for (char& c : out) {
    // Bytes above 0x7F, whether char is signed or not, fall outside 'a'..'z', so Windows-1250
    // letters stay as they are.
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string RequestLineSafe(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (c == '\r') {
      out += "%0D";
    } else if (c == '\n') {
      out += "%0A";
    } else {
      out += c;
    }
  }
  return out;
}

std::string DownloadPath(std::string_view server_path) { return ReplaceAll(server_path, " ", "_"); }

bool IsHtmlPath(std::string_view path) {
  // For "page.html" the last five bytes ".html" match; a path shorter than five bytes never does.
  return path.size() >= 5 && EqualsNoCase(path.substr(path.size() - 5), ".HTML");
}

std::string DownloadLogPath(std::string_view download_path, bool stored) {
  return DownloadLogPath(download_path, stored, stored ? kStoredWord : kMissingWord);
}

std::string DownloadLogPath(std::string_view download_path, bool stored, std::string_view status) {
  return "/cgi-bin/logiraj.cgi?" + std::string(download_path) + (stored ? "&OK&" : "&ERROR&") +
         std::string(status);
}

std::string PackageRequestLine(std::string_view name) {
  // Callers add " HTTP/1.0" and the blank line, or the blank line alone.
  return "GET /UPDATE/" + RequestLineSafe(UpperAscii(name));
}

std::string ServerLogPath(std::string_view client, std::string_view text) {
  return "/cgi-bin/VERZIJE.EXE?LOGIRAJ&" + Trim(client) + "&" + ReplaceAll(text, " ", "_");
}

}  // namespace voq
