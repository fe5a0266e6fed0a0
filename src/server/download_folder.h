#pragma once
// The download folder "voqupd": it mirrors the server's paths below the current folder.
#include <string>
#include <string_view>
#include <vector>

namespace voq {

inline constexpr std::string_view kDownloadFolder = "voqupd";

// The local file of a download path: "voqupd" + the path with "/" turned into "\" and every
// blank into "_" (/update/a b/x.zip -> voqupd\update\a_b\x.zip). Letter case is kept.
std::string DownloadFile(std::string_view download_path);
// The folders made before the file is written, one per "/" of the path, outermost first:
// /update/a/b.zip -> voqupd\, voqupd\update\, voqupd\update\a\ (each with its trailing "\").
std::vector<std::string> DownloadFolderLevels(std::string_view download_path);
// True when the path's file lies inside the download folder: the path begins with "/" and
// none of its parts between "/" or "\" is "..". The update path is built from settings and
// file names, so a client name like "..\.." must not carry a download out of "voqupd\".
bool StaysInDownloadFolder(std::string_view download_path);

}  // namespace voq
