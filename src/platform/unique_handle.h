/*
 * A move-only owner of one handle of type T that passes the handle to Closer when it is replaced
 * or destroyed, with aliases for kernel, find, GDI, icon and memory-DC handles. Moving hands the
 * handle over and leaves the source holding kInvalid.
 */
#pragma once
// Owners for Win32 handles and GDI objects: every handle the program opens has one.
#include <windows.h>

#include <type_traits>
#include <utility>

namespace voq {

template <typename T, typename Closer, T kInvalid>
class UniqueHandle {
 public:
  UniqueHandle() = default;
  explicit UniqueHandle(T h) : h_(h) {}
  UniqueHandle(const UniqueHandle&) = delete;
  UniqueHandle& operator=(const UniqueHandle&) = delete;
  // The source is left holding kInvalid, so its destructor closes nothing.
  UniqueHandle(UniqueHandle&& o) noexcept : h_(std::exchange(o.h_, kInvalid)) {}
  UniqueHandle& operator=(UniqueHandle&& o) noexcept {
    // On self-move, exchange first stores kInvalid, so Reset closes nothing and then puts the same
    // handle back.
    if (this != &o) Reset(std::exchange(o.h_, kInvalid));
    return *this;
  }
  ~UniqueHandle() { Reset(); }

  T Get() const { return h_; }
  bool Valid() const {
    // A failed CreateFileW returns INVALID_HANDLE_VALUE, and this check keeps that value from ever
    // reaching CloseHandle.
    if constexpr (std::is_same_v<T, HANDLE>) {
      if (h_ == INVALID_HANDLE_VALUE) return false;
    }
    // A null value counts as empty whatever kInvalid is.
    return h_ != kInvalid && h_ != T{};
  }
  explicit operator bool() const { return Valid(); }
  // The caller now owns the handle; it is not closed here.
  T Release() { return std::exchange(h_, kInvalid); }
  void Reset(T h = kInvalid) {
    // The old handle is closed before the new one is stored.
    if (Valid()) Closer()(h_);
    h_ = h;
  }

 private:
  T h_ = kInvalid;
};

struct HandleCloser {
  void operator()(HANDLE h) const { ::CloseHandle(h); }
};
struct FindCloser {
  void operator()(HANDLE h) const { ::FindClose(h); }
};
struct GdiCloser {
  void operator()(HGDIOBJ h) const { ::DeleteObject(h); }
};
struct IconCloser {
  void operator()(HICON h) const { ::DestroyIcon(h); }
};
struct MemoryDcCloser {
  void operator()(HDC h) const { ::DeleteDC(h); }
};

// INVALID_HANDLE_VALUE is not a constant expression, so a HANDLE owner refuses it in Valid()
// as well as the null handle.
using UniqueFile = UniqueHandle<HANDLE, HandleCloser, nullptr>;
using UniqueFind = UniqueHandle<HANDLE, FindCloser, nullptr>;
using UniqueKernelHandle = UniqueHandle<HANDLE, HandleCloser, nullptr>;
using UniqueBrush = UniqueHandle<HBRUSH, GdiCloser, nullptr>;
using UniqueBitmap = UniqueHandle<HBITMAP, GdiCloser, nullptr>;
using UniqueFont = UniqueHandle<HFONT, GdiCloser, nullptr>;
using UniqueIcon = UniqueHandle<HICON, IconCloser, nullptr>;
using UniqueMemoryDc = UniqueHandle<HDC, MemoryDcCloser, nullptr>;  // from CreateCompatibleDC

}  // namespace voq
