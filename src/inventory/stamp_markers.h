#pragma once
// Finding the two marker words of a text stamp in the bytes of an executable, at memory speed
// (common/byte_search.h).
#include <cstddef>
#include <string_view>

namespace voq {

enum class Marker { kProgram, kSubVersion };

inline constexpr size_t kMarkerLength = 10;
inline constexpr size_t kNoMarker = std::string_view::npos;

// The marker's ten bytes. They are put together at run time, so that the program holds no
// literal copy of either word that could come before its own stamp in its executable.
std::string_view MarkerWord(Marker marker);

// The first index (from 0) at or after `from`, and at or before `last_start`, at which the
// marker begins with all its ten bytes inside `bytes`; kNoMarker when there is none.
size_t FindMarker(std::string_view bytes, Marker marker, size_t from,
                  size_t last_start = kNoMarker);

// Every marker of either kind that begins in `bytes` at or after `from` with all its ten bytes
// inside, in increasing order, handed to `visit(start, marker)` until it returns true.
using MarkerVisit = bool (*)(void* context, size_t start, Marker marker);
void VisitMarkers(std::string_view bytes, size_t from, MarkerVisit visit, void* context);

template <typename Visit>
void VisitMarkers(std::string_view bytes, size_t from, Visit visit) {
  VisitMarkers(
      bytes, from,
      [](void* context, size_t start, Marker marker) {
        return (*static_cast<Visit*>(context))(start, marker);
      },
      &visit);
}

// The first index of each marker, found in one pass over the bytes.
struct FirstMarkers {
  size_t program = kNoMarker;
  size_t sub_version = kNoMarker;
};
FirstMarkers FindFirstMarkers(std::string_view bytes);

}  // namespace voq
