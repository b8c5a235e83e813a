// One HTTP(S) form post whose reply is not read: for reports sent to a collector (the remote
// error log). Any URL of http or https; redirects are not followed.
#pragma once
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace engine {

using HttpFormFields = std::vector<std::pair<std::string, std::string>>;

struct HttpPostOptions {
  long connectTimeoutMs = 3000;
  long totalTimeoutMs = 8000;
  // Asked while the post runs; true ends it at once (a quitting game).
  std::function<bool()> cancelled;
};

// Posts the fields as application/x-www-form-urlencoded (UTF-8), blocking until the reply has
// come, a timeout passed or cancelled() said so. Empty when the post went through (whatever the
// status), else why not.
std::string PostForm(const std::string& url, const HttpFormFields& fields, const HttpPostOptions& options);

// Percent-encodes a form field's name or value (RFC 3986 unreserved characters stay).
std::string FormEscape(const std::string& text);

}  // namespace engine
