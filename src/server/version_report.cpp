/*
 * Builds the version report's query from the report context and one installed program, with the
 * twelve fields in a fixed order that the server reads by position.
 */
#include "server/version_report.h"

#include "common/text.h"

namespace voq {
namespace {

// An empty version goes out as two underscores, so that the field is never missing.
std::string VersionField(std::string_view version) {
  std::string v = Trim(version);
  return IsEmptyText(v) ? std::string("__") : v;
}

}  // namespace

std::string VersionReportQuery(const ReportContext& context, const InstalledProgram& program) {
  // Only the three identifying context fields and the versions are trimmed; the program text,
  // file, description, kind and definitions go as they are.
  const std::string fields[] = {Trim(context.client_number),
                                Trim(context.stranka),
                                Trim(context.poslovnica),
                                program.program,
                                VersionField(program.main_version),
                                VersionField(program.sub1),
                                VersionField(program.sub2),
                                program.file,
                                std::string(context.counter),
                                program.opis,
                                program.kind,
                                program.definitions};
  std::string query = "?";
  for (size_t i = 0; i < std::size(fields); ++i) {
    if (i > 0) query += '&';
    query += fields[i];
  }
  // Blanks are replaced after joining, so a file "C:\Moji programi\A.EXE" goes out as
  // "C:\Moji_programi\A.EXE".
  return ReplaceAll(query, " ", "_");
}

}  // namespace voq
