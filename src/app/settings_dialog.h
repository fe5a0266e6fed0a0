#pragma once
// The settings dialog "Win1".
namespace voq {

bool POKAZIINI();

}  // namespace voq
