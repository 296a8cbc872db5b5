cmake_minimum_required(VERSION 3.25)
# Fails when a source folder includes a folder it may not reach, or when a folder of the pure
# core includes an operating-system or desktop header. Run as: cmake -DSRC=<src dir> -P this file.
#
# Each folder lists the folders it may include; includes point one way, from the backends and
# main down to the stage.
set(allowed_stage    "stage")
set(allowed_pen      "pen")
set(allowed_art      "art;pen;props;stage")
set(allowed_props    "props;pen;stage")
set(allowed_pictures "pictures;art;pen;props;stage")
set(allowed_night    "night;stage")
set(allowed_options  "options;stage")
set(allowed_shell    "shell;night;options;pictures;art;pen;props;stage")
set(allowed_main     "main;shell;night;options;pictures;art;pen;props;stage")
set(allowed_keep     "keep")
set(allowed_linux    "linux;keep;shell;night;options;pictures;art;pen;props;stage")
set(allowed_wayland  "wayland;linux;keep;shell;night;options;pictures;art;pen;props;stage")
set(allowed_mac      "mac;keep;shell;night;options;pictures;art;pen;props;stage")
set(core_folders stage pen art props pictures night options shell)

# Headers that would tie the core to a desktop, a clock, threads or the file system.
set(os_headers
  "unistd\\.h" "sys/" "fcntl\\.h" "dlfcn\\.h" "pthread\\.h" "windows\\.h" "X11/" "gtk/" "gdk/"
  "glib" "gio/" "libayatana" "dbus" "Cocoa/" "AppKit/" "Foundation/" "CoreGraphics/"
  "CoreFoundation/" "QuartzCore/" "IOKit/" "objc/" "chrono" "thread" "ctime" "fstream" "random")

set(failures "")
get_filename_component(SRC "${SRC}" ABSOLUTE)
file(GLOB folders RELATIVE "${SRC}" "${SRC}/*")
foreach(folder IN LISTS folders)
  if(NOT IS_DIRECTORY "${SRC}/${folder}")
    continue()
  endif()
  if(NOT DEFINED allowed_${folder})
    string(APPEND failures "  ${folder}: a new folder needs its place in cmake/check_layers.cmake\n")
    continue()
  endif()
  file(GLOB_RECURSE sources "${SRC}/${folder}/*.hpp" "${SRC}/${folder}/*.cpp" "${SRC}/${folder}/*.mm"
       "${SRC}/${folder}/*.h")
  foreach(source IN LISTS sources)
    file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*(include|import)[ \t]*[<\"]")
    file(RELATIVE_PATH name "${SRC}" "${source}")
    foreach(line IN LISTS includes)
      string(REGEX REPLACE "^[ \t]*#[ \t]*(include|import)[ \t]*[<\"]([^>\"]*)[>\"].*$" "\\2" header "${line}")
      set(target "")
      if(header MATCHES "^([a-z_]+)/")
        set(target "${CMAKE_MATCH_1}")
      endif()
      if(target AND EXISTS "${SRC}/${target}")
        if(NOT target IN_LIST allowed_${folder})
          string(APPEND failures "  ${name}: includes ${header}\n")
        endif()
      elseif(folder IN_LIST core_folders)
        foreach(pattern IN LISTS os_headers)
          if(header MATCHES "^${pattern}")
            string(APPEND failures "  ${name}: the core includes ${header}\n")
          endif()
        endforeach()
      endif()
    endforeach()
  endforeach()
endforeach()

if(failures)
  message(FATAL_ERROR "Includes that break the layering:\n${failures}")
endif()
message(STATUS "Layering holds")
