# Included by the cross builds' toolchain files. nlohmann-json is
# header-only and the same for every target: the build reads Debian's
# headers through a folder that holds nothing else, and Debian's package
# files, copied beside it, name that folder.
set(ZORVAN_CROSS_DEPS "${CMAKE_BINARY_DIR}/cross-deps")
if(NOT EXISTS "${ZORVAN_CROSS_DEPS}/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake")
  file(MAKE_DIRECTORY "${ZORVAN_CROSS_DEPS}/include" "${ZORVAN_CROSS_DEPS}/share/cmake")
  file(CREATE_LINK /usr/include/nlohmann "${ZORVAN_CROSS_DEPS}/include/nlohmann" SYMBOLIC)
  file(COPY /usr/share/cmake/nlohmann_json DESTINATION "${ZORVAN_CROSS_DEPS}/share/cmake")
endif()
list(APPEND CMAKE_FIND_ROOT_PATH "${ZORVAN_CROSS_DEPS}")
