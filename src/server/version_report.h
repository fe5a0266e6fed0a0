#pragma once
// The version report: one request per installed program and update check, telling the
// server what is installed where.
#include <string>
#include <string_view>

#include "server/update_path.h"

namespace voq {

inline constexpr std::string_view kVersionReportScript = "/cgi-bin/VERZIJEN.CGI";

// What the report carries besides the program's own fields.
struct ReportContext {
  std::string_view client_number;  // CBRKL
  std::string_view stranka;        // as just read from "Update.ini"
  std::string_view poslovnica;
  std::string_view counter;  // the run counter, decimal, without blanks
};

// "?" and the twelve fields joined by "&", every blank of the whole turned into "_". Nothing
// else is escaped: an "&" inside a field goes out as it is and shifts the fields after it.
std::string VersionReportQuery(const ReportContext& context, const InstalledProgram& program);

}  // namespace voq
