#pragma once
// The bytes the updater sends to its update server: request lines and the paths built for
// them. Every line ends with CR LF; paths go out byte for byte (Windows-1250), without
// percent-encoding.
#include <string>
#include <string_view>

namespace voq {

// The status words of the download log request.
inline constexpr std::string_view kStoredWord = "OK";
inline constexpr std::string_view kMissingWord = "_404_Not_Found";

// The client text of the "User-Agent: " line, the same for the whole program.
inline constexpr std::string_view kUserAgent = "VOQUPD/2.41";

// "GET " path " HTTP/1.0" CR LF CR LF: a request without header lines.
std::string RawRequest(std::string_view path);
// "GET " path " HTTP/1.0" CR LF "Host: " host CR LF "User-Agent: " ... CR LF CR LF.
std::string WebRequest(std::string_view path, std::string_view host);

// Letters a to z become A to Z; every other byte (national letters too) stays.
std::string UpperAscii(std::string_view text);
// A CR or LF inside a path would end the request line early and let the rest pass as header
// lines of the caller's making; they go out as %0D and %0A. Every other byte is unchanged.
std::string RequestLineSafe(std::string_view path);

// The download path of a server path: every blank turned into "_".
std::string DownloadPath(std::string_view server_path);
// True when the path's last five characters are ".HTML" in any case: such downloads are
// not reported to the server.
bool IsHtmlPath(std::string_view path);
// The download log request's path: "/cgi-bin/logiraj.cgi?" path "&OK&OK" after a stored
// file, or "&ERROR&_404_Not_Found" otherwise.
std::string DownloadLogPath(std::string_view download_path, bool stored);
// The same with the status word given: "&OK&" or "&ERROR&" and then `status`.
std::string DownloadLogPath(std::string_view download_path, bool stored, std::string_view status);

// The request line of a file below the server folder "/UPDATE/" ("GET /UPDATE/" and the name
// in upper case, a CR or LF in it as by RequestLineSafe), without the protocol version and
// the line end.
std::string PackageRequestLine(std::string_view name);
// The path of the log call to the older server program: "/cgi-bin/VERZIJE.EXE?LOGIRAJ&",
// the client name trimmed (its inner blanks kept), "&", the text with every blank as "_".
std::string ServerLogPath(std::string_view client, std::string_view text);

}  // namespace voq
