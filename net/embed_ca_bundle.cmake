# Writes a C++ source holding every *.crt (PEM) file of ROOTS_DIR as one string
# literal per certificate, so the binary carries its own trust roots.
# Usage: cmake -DROOTS_DIR=<dir> -DOUTPUT=<file.cpp> -P embed_ca_bundle.cmake

file(GLOB roots LIST_DIRECTORIES false "${ROOTS_DIR}/*.crt")
list(SORT roots)
if(NOT roots)
  message(FATAL_ERROR "no root certificates (*.crt) in ${ROOTS_DIR}")
endif()

set(entries "")
foreach(path IN LISTS roots)
  file(READ "${path}" pem)
  string(REPLACE "\r" "" pem "${pem}")
  string(STRIP "${pem}" pem)
  if(NOT pem MATCHES "^-----BEGIN CERTIFICATE-----\n[A-Za-z0-9+/=\n]+\n-----END CERTIFICATE-----$")
    message(FATAL_ERROR "${path} is not a single PEM certificate")
  endif()
  get_filename_component(name "${path}" NAME)
  string(APPEND entries "    // ${name}\n    R\"pem(${pem}\n)pem\",\n")
endforeach()

list(LENGTH roots count)
file(WRITE "${OUTPUT}.tmp" "// Generated at build time from ${ROOTS_DIR} (${count} certificates). Do not edit.
#include \"net/ca_bundle.h\"

namespace tavrin::net {

std::span<const std::string_view> builtin_root_certificates() {
  static constexpr std::string_view roots[] = {
${entries}  };
  return roots;
}

}  // namespace tavrin::net
")
file(COPY_FILE "${OUTPUT}.tmp" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.tmp")
