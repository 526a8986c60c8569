# Addresses that a deployment chooses. The defaults live under the reserved
# .example domain so that nothing real is contacted from a development build.
set(BUILDER_SITE_URL "http://www.brindle.example/" CACHE STRING "Builder home page")
set(BUILDER_SITE_NAME "www.brindle.example" CACHE STRING "Builder site name shown in footers")
set(UPDATE_HOST "update.brindle.example" CACHE STRING "Host that serves /upd/mintlark.txt")
set(CLUB_URL "http://www.vellumkeep.example/club/" CACHE STRING "Reseller club address")
set(REFERRAL_HOST "www.vellumkeep.example" CACHE STRING "Host of the referral link template")
set(FORM_LINK_HOST "http://forms.vellumkeep.example/" CACHE STRING "Base of spreadsheet form links")

set(DEPLOYMENT_HEADER_DIR ${CMAKE_BINARY_DIR}/generated)
configure_file(${CMAKE_SOURCE_DIR}/cmake/deployment_config.h.in
               ${DEPLOYMENT_HEADER_DIR}/deployment_config.h @ONLY)
add_library(deployment_config INTERFACE)
target_include_directories(deployment_config INTERFACE ${DEPLOYMENT_HEADER_DIR})
