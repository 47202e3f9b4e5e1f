# Header-only libraries from Debian's packages, for Linux and the MinGW-w64 build alike:
#   zel_json   nlohmann-json (package nlohmann-json3-dev): the bridge's messages
#   zel_boost  Boost's Asio and Beast (package libboost-dev): the browser window's web server
# They are included as system folders, so the project's warning set does not judge their code.
# A cross build must not see the host's /usr/include (glibc's headers would shadow MinGW's): it
# sees a folder of the build tree holding links to just these libraries' folders.

function(zel_header_library target header package)
  string(TOUPPER ${target} var)
  find_path(${var}_HOST_INCLUDE ${header} PATHS /usr/include NO_CMAKE_FIND_ROOT_PATH NO_DEFAULT_PATH)
  if(NOT ${var}_HOST_INCLUDE)
    message(FATAL_ERROR "${header} is missing: apt-get install ${package}")
  endif()
  add_library(${target} INTERFACE)
  if(CMAKE_CROSSCOMPILING)
    get_filename_component(top ${header} DIRECTORY)
    while(NOT top STREQUAL "" AND NOT top MATCHES "^[^/]+$")
      get_filename_component(top ${top} DIRECTORY)
    endwhile()
    if(top STREQUAL "")
      set(top ${header})
    endif()
    set(links ${CMAKE_BINARY_DIR}/header-libraries/${target})
    file(MAKE_DIRECTORY ${links})
    file(CREATE_LINK ${${var}_HOST_INCLUDE}/${top} ${links}/${top} SYMBOLIC)
    target_include_directories(${target} SYSTEM INTERFACE ${links})
  else()
    target_include_directories(${target} SYSTEM INTERFACE ${${var}_HOST_INCLUDE})
  endif()
endfunction()

zel_header_library(zel_json nlohmann/json.hpp nlohmann-json3-dev)
zel_header_library(zel_boost boost/beast.hpp libboost-dev)
if(WIN32)
  target_link_libraries(zel_boost INTERFACE ws2_32 mswsock)
endif()
