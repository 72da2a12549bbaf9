#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "host/platform/platform.h"
#include "host/platform/test_files.h"

// The contract every Platform keeps, as one test suite
// (platform_contract_test.cpp) that each implementation's test file
// instantiates with its own PlatformKind: the Linux and the Windows platform
// on the real disk, and the in-memory one the other tests rely on.

namespace tavrin::host {

// A platform under the suite, with an empty folder of its own to work in
// that goes when the object goes.
class ContractSubject {
 public:
  virtual ~ContractSubject() = default;
  virtual const Platform& platform() const = 0;
  virtual std::filesystem::path folder() const = 0;
  // The names directly in `folder`, sorted: what the platform left there.
  virtual std::vector<std::filesystem::path> names_in(
      const std::filesystem::path& folder) const = 0;
};

// One platform for the suite: how to make it, and the texts its OS gives for
// the failures the suite provokes.
struct PlatformKind {
  std::string name;
  std::function<std::unique_ptr<ContractSubject>()> make;
  std::string missing_folder_error;  // writing into a folder that does not exist
  std::string too_large_error;       // reading a file longer than the limit
  bool clock_runs = true;            // false where local_time stands still on purpose
};

inline void PrintTo(const PlatformKind& kind, std::ostream* out) {
  *out << kind.name;
}

// A native platform on the real disk, working in a fresh temporary folder.
class DiskSubject final : public ContractSubject {
 public:
  explicit DiskSubject(std::unique_ptr<Platform> platform) : platform_(std::move(platform)) {}
  const Platform& platform() const override { return *platform_; }
  std::filesystem::path folder() const override { return folder_.path(); }
  std::vector<std::filesystem::path> names_in(const std::filesystem::path& folder) const override {
    return host::names_in(folder);
  }

 private:
  std::unique_ptr<Platform> platform_;
  TempFolder folder_;
};

class PlatformContract : public ::testing::TestWithParam<PlatformKind> {
 protected:
  const std::unique_ptr<ContractSubject> subject_ = GetParam().make();
  const Platform& platform_ = subject_->platform();
  const std::filesystem::path folder_ = subject_->folder();
};

}  // namespace tavrin::host
