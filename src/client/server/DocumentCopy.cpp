#include "client/server/DocumentCopy.h"

#include "common/SafeFileName.h"
#include "common/TextCase.h"

#include <unistd.h>

#include <algorithm>

namespace tonvel {

namespace {

constexpr std::string_view DocumentExtensions[] = {
    "pdf", "png", "jpg", "jpeg", "gif", "bmp", "tif", "tiff", "webp", "txt", "csv",
    "rtf", "doc", "docx", "xls", "xlsx", "odt", "ods",
};

std::string_view extensionOf(std::string_view name) {
  const auto dot = name.rfind('.');
  return dot == std::string_view::npos ? std::string_view() : name.substr(dot + 1);
}

bool looksLikePdf(std::span<const std::uint8_t> content) {
  constexpr std::string_view signature = "%PDF-";
  return content.size() >= signature.size() && std::equal(signature.begin(), signature.end(), content.begin());
}

} // namespace

bool HasDocumentExtension(std::string_view fileName) {
  const std::string_view ext = extensionOf(fileName);
  return std::any_of(std::begin(DocumentExtensions), std::end(DocumentExtensions),
                     [&](std::string_view known) { return SameText(ext, known); });
}

std::string DocumentCopyName(std::string_view serverName, std::span<const std::uint8_t> content) {
  std::string name = SafeBaseName(serverName, "doklad.pdf");
  const bool pdf = SameText(extensionOf(name), "pdf");
  if (!HasDocumentExtension(name) || (pdf && !looksLikePdf(content))) name += ".bin";
  return name;
}

PrivateFolder DocumentCopyFolder(const std::string& tempFolder) {
  // A name of its own: without a home the installation itself may live in
  // /tmp/tonvel-client-UID, and copies from the server do not belong beside
  // its tables and orders.
  return PrivateFolder(tempFolder + "tonvel-documents-" + std::to_string(::geteuid()));
}

} // namespace tonvel
