#pragma once

// The program's version, kept here alone: major.minor.release.build.
namespace ZRProgramVersion {
constexpr int kMajor = 2;
constexpr int kMinor = 9;
constexpr int kRelease = 2;
constexpr int kInternalBuild = 4482;
} // namespace ZRProgramVersion
