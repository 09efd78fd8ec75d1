// The consultation request on the wire: the header lines in their order and the multipart body
// of five parts (name, email, the archive as "filez", indlang, help) with its closing line, as
// pure functions of the fields, the archive's bytes and the boundary.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "online/consultation_fields.h"

namespace vartena::online {

inline constexpr const char* kUploadPath = "/PHP/VartenaDataRecovery_/VartenaDiskAnalyzer.php";
inline constexpr const char* kUserAgent = "VartenaDataRecovery";

std::string buildMultipartBody(const ConsultationFields& fields, std::string_view archive, std::string_view boundary);

// The header lines, in order, without their CR LF: Content-Type with the boundary,
// Accept-Encoding, Host, Content-Length ("%7u"), Connection, Cache-Control, then the user agent
// and the accepted types.
std::vector<std::string> requestHeaders(std::string_view host, std::size_t bodyLength, std::string_view boundary);

// A boundary of random characters that no field and no byte run of the archive contains; draw
// gives 64 random bits per call.
std::string chooseBoundary(const ConsultationFields& fields, std::string_view archive,
                           const std::function<std::uint64_t()>& draw);
// draw from the system's random source.
std::uint64_t systemRandom();

}  // namespace vartena::online
