# Browser build: SDL2, SDL2_image, SDL2_mixer and zlib for WebAssembly, as built by tools/web/deps.sh, under
# the names the desktop build gets from pkg-config (PkgConfig::SDL2, PkgConfig::SDL2_IMAGE,
# PkgConfig::SDL2_MIXER), and zlib where find_package(ZLIB) finds it. Include it in place of the
# pkg_check_modules calls when EMSCRIPTEN.
#
#   LD_WEB_DEPS_PREFIX   the folder tools/web/deps.sh printed; when empty, configuring runs deps.sh itself.
#
# ld_web_game(<target> [ASSETS <dir>] [MOUNT <path>] [SOURCES <dir>] [OUTPUT_DIR <dir>] [TITLE <text>])
# turns an executable into the site in OUTPUT_DIR, which holds nothing else: <target>.js and .wasm, the
# asset packs (ASSETS split by tools/web/packs.py by what the sources under SOURCES name, written by the page
# into MOUNT, by default /assets, where the browser build looks when it is given no --assets) with their
# index packs.json, the page shell, and what installs it on a home screen and plays it offline: the web
# app manifest, its icons (rendered from icons/icon.svg with rsvg-convert, as the content build renders its
# pictures) and the service worker (sw.js, whose version follows every file of the build).

if(NOT EMSCRIPTEN)
    message(FATAL_ERROR "web-deps.cmake is for the Emscripten toolchain")
endif()
if(TARGET PkgConfig::SDL2)
    return()
endif()

get_filename_component(LD_WEB_DIR "${CMAKE_CURRENT_LIST_DIR}/.." ABSOLUTE)
set(LD_WEB_DEPS_PREFIX "$ENV{LD_WEB_DEPS_PREFIX}" CACHE PATH "WebAssembly SDL2 prefix from tools/web/deps.sh")

if(NOT EXISTS "${LD_WEB_DEPS_PREFIX}/.complete")
    message(STATUS "Building the WebAssembly dependencies (tools/web/deps.sh)")
    execute_process(
        COMMAND bash "${LD_WEB_DIR}/../../tools/web/deps.sh"
        OUTPUT_VARIABLE _ld_prefix OUTPUT_STRIP_TRAILING_WHITESPACE
        RESULT_VARIABLE _ld_result)
    if(NOT _ld_result EQUAL 0 OR NOT EXISTS "${_ld_prefix}/.complete")
        message(FATAL_ERROR "tools/web/deps.sh failed (${_ld_result})")
    endif()
    set(LD_WEB_DEPS_PREFIX "${_ld_prefix}" CACHE PATH "WebAssembly SDL2 prefix from tools/web/deps.sh" FORCE)
endif()
set(_ld_p "${LD_WEB_DEPS_PREFIX}")

# emcc's JavaScript optimizer needs Debian's node modules, whatever shell the build later runs from.
foreach(_ld_lang C CXX)
    if(NOT CMAKE_${_ld_lang}_LINKER_LAUNCHER)
        set(CMAKE_${_ld_lang}_LINKER_LAUNCHER "${CMAKE_COMMAND};-E;env;NODE_PATH=/usr/share/nodejs")
    endif()
endforeach()
include("${_ld_p}/versions.cmake")

# Link flags every program on our SDL2 needs (audio resume on a gesture, dynCall for SDL's callbacks),
# kept in a response file so that no generator mangles their `$`.
add_library(PkgConfig::SDL2 STATIC IMPORTED GLOBAL)
set_target_properties(PkgConfig::SDL2 PROPERTIES
    IMPORTED_LOCATION "${_ld_p}/lib/libSDL2.a"
    INTERFACE_INCLUDE_DIRECTORIES "${_ld_p}/include/SDL2;${_ld_p}/include"
    INTERFACE_LINK_OPTIONS "@${_ld_p}/lib/sdl2-link.rsp")

# SDL2 comes after the libraries that use it on the link line.
foreach(_ld_lib IMAGE:image MIXER:mixer)
    string(REPLACE ":" ";" _ld_lib "${_ld_lib}")
    list(GET _ld_lib 0 _ld_upper)
    list(GET _ld_lib 1 _ld_lower)
    add_library(PkgConfig::SDL2_${_ld_upper} STATIC IMPORTED GLOBAL)
    set_target_properties(PkgConfig::SDL2_${_ld_upper} PROPERTIES
        IMPORTED_LOCATION "${_ld_p}/lib/libSDL2_${_ld_lower}.a"
        INTERFACE_INCLUDE_DIRECTORIES "${_ld_p}/include/SDL2;${_ld_p}/include"
        INTERFACE_LINK_LIBRARIES PkgConfig::SDL2)
endforeach()

# What pkg_check_modules would have set.
foreach(_ld_var SDL2 SDL2_IMAGE SDL2_MIXER)
    set(${_ld_var}_FOUND TRUE)
    set(${_ld_var}_INCLUDE_DIRS "${_ld_p}/include/SDL2;${_ld_p}/include")
endforeach()
set(SDL2_VERSION "${LD_WEB_SDL2_VERSION}")
set(SDL2_IMAGE_VERSION "${LD_WEB_SDL2_IMAGE_VERSION}")
set(SDL2_MIXER_VERSION "${LD_WEB_SDL2_MIXER_VERSION}")

# find_package(ZLIB) takes these as found instead of searching the sysroot.
set(ZLIB_INCLUDE_DIR "${_ld_p}/include" CACHE PATH "zlib headers for the browser" FORCE)
set(ZLIB_LIBRARY "${_ld_p}/lib/libz.a" CACHE FILEPATH "zlib for the browser" FORCE)

function(ld_web_game target)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "ASSETS;MOUNT;OUTPUT_DIR;TITLE;SOURCES" "")
    if(NOT arg_OUTPUT_DIR)
        set(arg_OUTPUT_DIR "${CMAKE_BINARY_DIR}")
    endif()
    if(NOT arg_TITLE)
        set(arg_TITLE "${target}")
    endif()
    if(NOT arg_MOUNT)
        set(arg_MOUNT "/assets")
    endif()
    set(out "${arg_OUTPUT_DIR}")

    set_target_properties(${target} PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY "${out}")
    # The page starts main at the first tap, when audio may start (noInitialRun + callMain), and writes
    # the asset packs into the file system itself (FS).
    target_link_options(${target} PRIVATE
        -sALLOW_MEMORY_GROWTH=1
        -sFORCE_FILESYSTEM=1
        -sENVIRONMENT=web
        -sEXPORTED_RUNTIME_METHODS=callMain,FS,ccall
        -sINVOKE_RUN=0)

    # The packs are made apart from the link, so a changed asset needs no relink.
    set(commands)
    if(arg_ASSETS)
        list(APPEND commands
            COMMAND ${CMAKE_COMMAND} -E make_directory "${arg_ASSETS}"
            COMMAND python3 "${LD_WEB_DIR}/../../tools/web/packs.py" "${arg_ASSETS}" "${out}" "${arg_MOUNT}"
                    ${arg_SOURCES})
        set(packs_index "packs.json")
    else()
        set(packs_index "")
    endif()
    set(LD_WEB_GAME_SCRIPT "${target}.js")
    set(LD_WEB_PACKS "${packs_index}")
    set(LD_WEB_TITLE "${arg_TITLE}")
    configure_file("${LD_WEB_DIR}/index.html" "${out}/index.html" @ONLY)
    configure_file("${LD_WEB_DIR}/manifest.webmanifest" "${out}/manifest.webmanifest" @ONLY)
    foreach(f shell.js shell.css)
        list(APPEND commands COMMAND ${CMAKE_COMMAND} -E copy_if_different "${LD_WEB_DIR}/${f}" "${out}/${f}")
    endforeach()
    set(icons)
    foreach(px 192 512)
        add_custom_command(OUTPUT "${out}/icon-${px}.png"
            COMMAND rsvg-convert --format=png -w ${px} -h ${px} --output "${out}/icon-${px}.png"
                    "${LD_WEB_DIR}/icons/icon.svg"
            DEPENDS "${LD_WEB_DIR}/icons/icon.svg" VERBATIM)
        list(APPEND icons "${out}/icon-${px}.png")
    endforeach()
    add_custom_target(${target}_page ALL ${commands} DEPENDS ${icons}
        COMMENT "Packing the page of ${target}" VERBATIM)
    add_dependencies(${target} ${target}_page)

    # The service worker, after the link and the packing: its version is a hash of what it caches (the
    # packs named in packs.json among them).
    set(offline_files index.html shell.js shell.css manifest.webmanifest icon-192.png icon-512.png
                      ${target}.js ${target}.wasm ${packs_index})
    add_custom_target(${target}_offline ALL
        COMMAND python3 "${LD_WEB_DIR}/make_offline.py" "${out}" "${LD_WEB_DIR}/sw.js" ${offline_files}
        COMMENT "Writing the service worker of ${target}" VERBATIM)
    add_dependencies(${target}_offline ${target})
    # The content build may be added after this call; look for it once every directory is in.
    # (EVAL, since a deferred call would expand its arguments only when it runs.)
    cmake_language(EVAL CODE
        "cmake_language(DEFER DIRECTORY [[${CMAKE_SOURCE_DIR}]] CALL _ld_web_after_assets [[${target}_page]])")
endfunction()

function(_ld_web_after_assets page_target)
    if(TARGET assets)
        add_dependencies(${page_target} assets)
    endif()
endfunction()
