// The conversation with the local language-model server: a small HTTP/1.1 client over its
// Unix-domain socket (one connection per request, the whole answer read into memory) and
// the chat request that asks for a JSON answer bound by a schema.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "core/result.h"

namespace nivra::models {

struct Ende {
  std::filesystem::path socket;
  std::string nokkel;
};

struct Http {
  std::uint16_t status = 0;
  std::string body;
};

// The request head, lines ended by CR LF, the empty line included.
std::string request_hode(std::string_view sti, const std::optional<std::string>& body, std::string_view nokkel);

// One request: GET without a body, POST with one; `tidsgrense` bounds every read.
Result<Http> request(const Ende& ende, std::string_view sti, const std::optional<std::string>& body,
                     std::chrono::milliseconds tidsgrense);

// Head and body of the bytes a server sent, chunked transfer coding undone.
Result<Http> tolk_svar(const std::string& rå);
std::string avkod_chunked(std::string_view rå);

// The chat body of a prompt (keys in byte order, written compactly).
nlohmann::json chat_kropp(const std::string& prompt, bool rent, const std::optional<std::string>& form);

// The model's answer text out of a chat answer, or the failure's text.
Result<std::string> les_chatsvar(const Http& svar);

// The chat request to this process's server.
Result<std::string> generate_blocking(const std::string& prompt, bool rent, const std::optional<std::string>& form);

}  // namespace nivra::models
