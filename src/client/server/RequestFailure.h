#pragma once
// What the customer reads when a server request fails: the dialog's
// instruction, and a Czech sentence that names the cause (the server not
// running, its name unknown, no answer in time, an untrusted certificate,
// an error of the server). The technical text stays in the dialog's detail
// and so in the log.
//
// Throws: RequestFailureText throws nothing but std::bad_alloc.

#include <exception>
#include <string>

namespace tonvel {

inline constexpr const char* RequestErrorInstruction = "Během požadavku došlo k chybě!";
// Said when the cause is the server's own answer or not known.
inline constexpr const char* RequestErrorContent = "Server buď vrátil chybu nebo vaše připojení selhalo.";

std::string RequestFailureText(const std::exception& failure);

} // namespace tonvel
