# Toolchain for the WebAssembly build with Debian's Emscripten: its own
# toolchain file, then what this project needs. scripts/cross.sh wasm uses it:
#   cmake -S . -B build-wasm -DZORVAN_ENGINE_ONLY=ON -DCMAKE_TOOLCHAIN_FILE=cmake/wasm.cmake
# The command line (zorvan-tags.js) and the module for JavaScript
# (zorvan-engine.js) get their own link settings in wasm/CMakeLists.txt.
execute_process(COMMAND em-config EMSCRIPTEN_ROOT OUTPUT_VARIABLE ZORVAN_EMSCRIPTEN_ROOT
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
include("${ZORVAN_EMSCRIPTEN_ROOT}/cmake/Modules/Platform/Emscripten.cmake")

# Node as it is: emcmake's default adds a flag that newer Node refuses.
find_program(ZORVAN_NODE NAMES node nodejs REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR "${ZORVAN_NODE}" CACHE FILEPATH "Runs the programs built here" FORCE)
# The linker runs Emscripten's JavaScript optimizer, which needs acorn:
# Debian's is under /usr/share/nodejs, where a Node not from Debian does not look.
if(EXISTS /usr/share/nodejs/acorn)
  set(CMAKE_CXX_LINKER_LAUNCHER "${CMAKE_COMMAND}" -E env "NODE_PATH=/usr/share/nodejs:$ENV{NODE_PATH}")
endif()

# The engine catches exceptions (a JSON text that does not parse); without
# this Emscripten aborts on the first throw. Memory grows with the input:
# a template may hold 64 MiB.
set(CMAKE_CXX_FLAGS_INIT "-fexceptions")
set(CMAKE_EXE_LINKER_FLAGS_INIT "-fexceptions -sALLOW_MEMORY_GROWTH=1")

# The JSON library, Debian's headers alone (cmake/cross-json.cmake).
include("${CMAKE_CURRENT_LIST_DIR}/cross-json.cmake")
