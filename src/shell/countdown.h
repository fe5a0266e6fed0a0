#pragma once
// The stop of the install retry count-down (the main window's timer "brojac", the count on
// the button "instaliraj" and nInstallTicks), shared by the update check, which stops it when
// it starts, and by the rescan. A stopped count-down leaves no count behind: the button that
// the next check offers reads "Instaliraj", and the next count-down starts from 10.
namespace voq {

void StopInstallCountdown();

}  // namespace voq
