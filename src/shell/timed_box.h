#pragma once
// Message boxes that close themselves: a standard Win32 message box ended by a thread timer.
#include <windows.h>

#include <string>
#include <string_view>

namespace voq {

// Shows a message box with the owner, texts and MessageBox style flags given and ends it when
// `milliseconds` have passed: the number of the button chosen, or 0 when the time ran out.
int TimedMessageBox(HWND owner, std::string_view message, std::string_view title, UINT style,
                    UINT milliseconds);

// The thread timer's procedure: posts the quit message that ends the box's loop.
void CALLBACK QuitOnTimer(HWND window, UINT message, UINT_PTR timer, DWORD time);

// One entry point per box kind, each without an owner window. The question kinds give the
// button number (0 on time-out); the notice kinds give nothing.
int C_T_MSGRETRYCANCEL(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
int C_T_MSGOKCANCEL(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
int C_T_MSGYESNO(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
int C_T_MSGYESNO_ID(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
void C_T_MSGBOX(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
void C_T_MSGINFO(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
void C_T_MSGSTOP(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);
void C_T_MSGEXCLAMATION(std::string_view cMessage, std::string_view cTitle, UINT nMilliseconds);

}  // namespace voq
