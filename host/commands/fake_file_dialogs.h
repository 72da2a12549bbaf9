#pragma once

#include <utility>
#include <vector>

#include "host/commands/file_dialogs.h"

namespace tavrin::host {

// File dialogs for tests: each call records its request and stays "open"
// until the test answers it with respond(), as a user would. Window thread
// only, like the real ones.
class FakeFileDialogs final : public FileDialogs {
 public:
  mutable std::vector<OpenDialogRequest> open_requests;
  mutable std::vector<SaveDialogRequest> save_requests;

  bool is_open() const { return static_cast<bool>(pending_); }

  // Answers the open dialog as the user (or the toolkit) would.
  void respond(std::expected<std::optional<std::filesystem::path>, std::string> chosen) {
    DialogAnswer answer = std::exchange(pending_, nullptr);
    answer(std::move(chosen));
  }

  void choose_file_to_open(const OpenDialogRequest& request, DialogAnswer answer) const override {
    open_requests.push_back(request);
    pending_ = std::move(answer);
  }
  void choose_file_to_save(const SaveDialogRequest& request, DialogAnswer answer) const override {
    save_requests.push_back(request);
    pending_ = std::move(answer);
  }

 private:
  mutable DialogAnswer pending_;
};

}  // namespace tavrin::host
