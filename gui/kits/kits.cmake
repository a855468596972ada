# Resource kits of page "网站特效". The two zips are packed at build time, in
# their manifests' order, from the sources under assets/effects/kits and the
# browser build of jQuery 1.8.3 from the npm package "jquery" (fetched here,
# never committed, or given with -DZORVAN_JQUERY_JS=FILE). The zips and the
# flash movie are embedded as ":/kits/<name>"; the kit sources themselves
# are not embedded.
#
# Run as a script (cmake -DJQUERY_OUT=... [-DJQUERY_LOCAL=FILE] [-DNPM=npm]
# -P kits.cmake), this file puts jQuery at JQUERY_OUT: the local copy, or
# package/tmp/jquery.js of `npm pack jquery@1.8.3`, either checked against
# the known SHA-256. The build runs it that way.

set(ZORVAN_JQUERY_SHA256 b79048269194de2a460e6b267695f420be996434fad12f90e3712a1c5b3b2544)
set(ZORVAN_JQUERY_HINT "For an offline or distribution build, give jQuery 1.8.3 as a file: \
cmake -DZORVAN_JQUERY_JS=/path/to/jquery.js (package/tmp/jquery.js of the npm package \
jquery@1.8.3, SHA-256 ${ZORVAN_JQUERY_SHA256}).")

# Fails unless file holds exactly jQuery 1.8.3 as the build expects.
function(zorvan_check_jquery file what)
  if(NOT EXISTS "${file}" OR IS_DIRECTORY "${file}")
    message(FATAL_ERROR "${what} (${file}) is not a file.")
  endif()
  file(SHA256 "${file}" actual)
  if(NOT actual STREQUAL ZORVAN_JQUERY_SHA256)
    message(FATAL_ERROR "${what} (${file}) is not jQuery 1.8.3 as the build expects:\n"
      "  its SHA-256 is       ${actual}\n"
      "  the build expects    ${ZORVAN_JQUERY_SHA256}")
  endif()
endfunction()

if(CMAKE_SCRIPT_MODE_FILE)
  if(JQUERY_LOCAL)
    zorvan_check_jquery("${JQUERY_LOCAL}" "The file given with -DZORVAN_JQUERY_JS")
    file(COPY_FILE "${JQUERY_LOCAL}" "${JQUERY_OUT}")
    file(TOUCH "${JQUERY_OUT}")  # newer than what it was made from
    return()
  endif()
  # Fetched into a folder of its own, so that nothing half-made is left
  # where the build looks.
  set(work "${JQUERY_OUT}.fetch")
  file(REMOVE_RECURSE "${work}")
  file(MAKE_DIRECTORY "${work}")
  execute_process(COMMAND "${NPM}" pack jquery@1.8.3 --loglevel=error
    WORKING_DIRECTORY "${work}" RESULT_VARIABLE result
    OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT result EQUAL 0 OR NOT EXISTS "${work}/jquery-1.8.3.tgz")
    file(REMOVE_RECURSE "${work}")
    # npm's first lines say why (code, the failed request); indented, so
    # that CMake shows them as they are.
    string(STRIP "${err}\n${out}" why)
    string(REPLACE "\n" ";" why "${why}")
    list(FILTER why EXCLUDE REGEX "^[ \t]*$|^npm (error|ERR!) +at ")
    list(SUBLIST why 0 6 why)
    list(JOIN why "\n    " why)
    if(why STREQUAL "")
      set(why "(npm said nothing)")
    endif()
    message(FATAL_ERROR "Could not fetch jQuery 1.8.3 from the npm registry: "
      "`${NPM} pack jquery@1.8.3` ended with ${result}:\n    ${why}\n${ZORVAN_JQUERY_HINT}")
  endif()
  file(ARCHIVE_EXTRACT INPUT "${work}/jquery-1.8.3.tgz" DESTINATION "${work}"
    PATTERNS package/tmp/jquery.js)
  set(fetched "${work}/package/tmp/jquery.js")
  if(NOT EXISTS "${fetched}")
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "The npm package jquery@1.8.3 holds no package/tmp/jquery.js.\n"
      "${ZORVAN_JQUERY_HINT}")
  endif()
  file(SHA256 "${fetched}" actual)
  if(NOT actual STREQUAL ZORVAN_JQUERY_SHA256)
    file(REMOVE_RECURSE "${work}")
    message(FATAL_ERROR "The jquery.js that the npm registry gave for jquery@1.8.3 is not "
      "the one the build expects:\n"
      "  its SHA-256 is       ${actual}\n"
      "  the build expects    ${ZORVAN_JQUERY_SHA256}\n${ZORVAN_JQUERY_HINT}")
  endif()
  file(RENAME "${fetched}" "${JQUERY_OUT}")
  file(TOUCH "${JQUERY_OUT}")  # the package's date would leave it out of date
  file(REMOVE_RECURSE "${work}")
  return()
endif()

set(KIT_SOURCE ${PROJECT_SOURCE_DIR}/assets/effects/kits)
set(KIT_BUILD ${PROJECT_BINARY_DIR}/kits)
file(MAKE_DIRECTORY ${KIT_BUILD})

add_executable(zorvan-kitzip ${PROJECT_SOURCE_DIR}/tools/kitzip.cpp)
target_link_libraries(zorvan-kitzip PRIVATE Qt6::Core)

set(ZORVAN_JQUERY_JS "" CACHE FILEPATH
  "jQuery 1.8.3 (package/tmp/jquery.js of npm's jquery@1.8.3) to use instead of fetching it")
set(JQUERY ${KIT_BUILD}/jquery-1.8.3.js)
if(ZORVAN_JQUERY_JS)
  get_filename_component(jquery_local "${ZORVAN_JQUERY_JS}" ABSOLUTE)
  zorvan_check_jquery("${jquery_local}" "The file given with -DZORVAN_JQUERY_JS")
  add_custom_command(OUTPUT ${JQUERY}
    COMMAND ${CMAKE_COMMAND} -DJQUERY_OUT=${JQUERY} -DJQUERY_LOCAL=${jquery_local}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${jquery_local} ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Taking jQuery 1.8.3 from ${jquery_local}"
    VERBATIM)
else()
  find_program(NPM_EXECUTABLE npm)
  if(NOT NPM_EXECUTABLE)
    message(FATAL_ERROR "npm was not found; the build fetches jQuery 1.8.3 with it. "
      "Install npm, or: ${ZORVAN_JQUERY_HINT}")
  endif()
  add_custom_command(OUTPUT ${JQUERY}
    COMMAND ${CMAKE_COMMAND} -DJQUERY_OUT=${JQUERY} -DNPM=${NPM_EXECUTABLE}
            -P ${CMAKE_CURRENT_LIST_FILE}
    DEPENDS ${CMAKE_CURRENT_LIST_FILE}
    COMMENT "Fetching jQuery 1.8.3 from the npm registry"
    VERBATIM)
endif()

# zorvan_kit(<zip> <source folder> <entry>...): entries as zorvan-kitzip
# takes them ("dir/" for a folder, "path=file" for a file from elsewhere).
function(zorvan_kit zip folder)
  set(deps zorvan-kitzip)
  foreach(entry IN LISTS ARGN)
    if(entry MATCHES "^[^=]+=(.+)$")
      list(APPEND deps ${CMAKE_MATCH_1})
    elseif(NOT entry MATCHES "/$")
      list(APPEND deps ${KIT_SOURCE}/${folder}/${entry})
    endif()
  endforeach()
  add_custom_command(OUTPUT ${KIT_BUILD}/${zip}
    COMMAND zorvan-kitzip ${KIT_BUILD}/${zip} ${KIT_SOURCE}/${folder} ${ARGN}
    DEPENDS ${deps}
    COMMENT "Packing ${zip}"
    VERBATIM)
  set_source_files_properties(${KIT_BUILD}/${zip} PROPERTIES QT_RESOURCE_ALIAS ${zip})
endfunction()

zorvan_kit(1qq.zip 1qq
  images/
  images/keifu.png
  images/keifu.psd
  images/qq.png
  images/qrcode.jpg
  style/
  style/index.css
  style/jquery.js=${JQUERY}
  style/kefu.js)

zorvan_kit(banner.zip banner
  images/
  images/loader.gif
  images/nivo-preloader.gif
  images/slider-left-arrow.png
  images/slider-right-arrow.png
  images/slides/
  images/slides/slide1.jpg
  images/slides/slide2.jpg
  images/slides/slide3.jpg
  images/slides/slide5.jpg
  images/slides/slide6.jpg
  style/
  style/banner.js
  style/jquery-1.8.3.min.js=${JQUERY}
  style/jquery.banner.revolution.min.js
  style/style.css)

set_source_files_properties(${KIT_SOURCE}/focus.swf PROPERTIES QT_RESOURCE_ALIAS focus.swf)
qt_add_resources(zorvan_gui zorvan_kits PREFIX /kits FILES
  ${KIT_BUILD}/1qq.zip ${KIT_BUILD}/banner.zip ${KIT_SOURCE}/focus.swf)
