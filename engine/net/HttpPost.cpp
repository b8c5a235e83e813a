// Form posts through libcurl.
#include "engine/net/HttpPost.h"

#include <curl/curl.h>

#include <mutex>

namespace engine {
namespace {

// libcurl takes any count other than size * n as a write error and ends the transfer, so the full
// count is claimed. With no callback set, the reply would go to standard output.
size_t DiscardReply(char*, size_t size, size_t n, void*) { return size * n; }

// A nonzero return makes libcurl abort, and PostForm then returns that abort's error text. The
// check for an empty function matters because calling one throws.
int Progress(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  const auto* options = static_cast<const HttpPostOptions*>(self);
  return options->cancelled && options->cancelled() ? 1 : 0;
}

}  // namespace

std::string FormEscape(const std::string& text) {
  static const char* hex = "0123456789ABCDEF";
  std::string out;
  // The unsigned type keeps c >> 4 within 0 to 15 for bytes above 127: byte 0xE9 gives hex[14] and
  // hex[9], so "%E9". A space becomes "%20", not "+".
  for (unsigned char c : text) {
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
        c == '_' || c == '~') {
      out.push_back(static_cast<char>(c));
    } else {
      out.push_back('%');
      out.push_back(hex[c >> 4]);
      out.push_back(hex[c & 15]);
    }
  }
  return out;
}

std::string PostForm(const std::string& url, const HttpFormFields& fields, const HttpPostOptions& options) {
  static std::once_flag once;
  // Global setup has to run once, before the first handle, even when several threads post
  // together.
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
  CURL* curl = curl_easy_init();
  if (!curl) return "cannot start an HTTP transfer";
  std::string body;
  for (auto& [k, v] : fields) {
    if (!body.empty()) body += '&';
    body += FormEscape(k) + "=" + FormEscape(v);
  }
  curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/x-www-form-urlencoded; charset=utf-8");
  curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
  // libcurl keeps this pointer without copying, so body must stay alive and unchanged until the
  // transfer returns.
  curl_easy_setopt(curl, CURLOPT_POSTFIELDS, body.c_str());
  curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
  curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, options.connectTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, options.totalTimeoutMs);
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, DiscardReply);
  // Progress callbacks are off by default; without this line cancelled() would never be asked.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, &Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, const_cast<HttpPostOptions*>(&options));
  CURLcode rc = curl_easy_perform(curl);
  std::string error = rc == CURLE_OK ? "" : curl_easy_strerror(rc);
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return error;
}

}  // namespace engine
