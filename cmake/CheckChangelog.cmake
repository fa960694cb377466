# Checks (cmake -P) that the newest release of CHANGELOG.md is VERSION, the
# project's version, so that the two cannot drift apart.
# Variables: CHANGELOG, VERSION.
file(STRINGS "${CHANGELOG}" releases REGEX "^## \\[[0-9]")
list(GET releases 0 newest)
if(NOT newest MATCHES "^## \\[${VERSION}\\] - [0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]$")
  message(FATAL_ERROR "CHANGELOG.md's newest release is \"${newest}\", not ${VERSION} with a date")
endif()
