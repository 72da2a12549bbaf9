#include "host/platform/memory_platform.h"

#include "host/platform/platform_contract.h"

namespace tavrin::host {
namespace {

// The in-memory platform, working in a folder of its own.
class MemorySubject final : public ContractSubject {
 public:
  MemorySubject() {
    if (!platform_.create_folders(folder())) std::abort();
  }
  const Platform& platform() const override { return platform_; }
  std::filesystem::path folder() const override { return "/memory/scratch"; }
  std::vector<std::filesystem::path> names_in(const std::filesystem::path& folder) const override {
    return platform_.names_in(folder);
  }

 private:
  MemoryPlatform platform_;
};

// The other tests trust it to behave as the disk does, with Linux's texts.
INSTANTIATE_TEST_SUITE_P(Memory, PlatformContract,
                         testing::Values(PlatformKind{
                             .name = "MemoryPlatform",
                             .make = [] { return std::make_unique<MemorySubject>(); },
                             .missing_folder_error = "No such file or directory",
                             .too_large_error = "File too large",
                             .clock_runs = false}));

}  // namespace
}  // namespace tavrin::host
