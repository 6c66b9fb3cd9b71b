# Helpers that give every target the same warnings, sanitizer flags and test wiring.

set(VARNELO_WARNINGS -Wall -Wextra -Wshadow)

# Headers are included as "folder/header.h" from the repository root; each target gets the root for
# its own sources and hands it to no one (which folder may include which: scripts/check-layers.sh).
function(varnelo_apply_options target)
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_compile_options(${target} PRIVATE ${VARNELO_WARNINGS})
  if(VARNELO_SANITIZE)
    target_compile_options(${target} PRIVATE -fsanitize=address,undefined -fno-omit-frame-pointer)
    target_link_options(${target} PRIVATE -fsanitize=address,undefined)
  endif()
endfunction()

# varnelo_add_folders(folder ...)
# Adds the listed folders in order. A listed folder without a CMakeLists.txt is a configure error, and
# so is a folder with one beside them that is not listed: nothing joins or drops out by itself. A new
# folder is one more name in the list of its parent.
function(varnelo_add_folders)
  foreach(folder IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${folder}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder}: listed but it has no CMakeLists.txt")
    endif()
  endforeach()
  # The folders beside the listed ones (same depth, same parents) must all be listed.
  set(parents "")
  foreach(folder IN LISTS ARGN)
    get_filename_component(parent "${folder}" DIRECTORY)
    list(APPEND parents "${parent}")
  endforeach()
  list(REMOVE_DUPLICATES parents)
  foreach(parent IN LISTS parents)
    # The top of the repository also holds tests/ and bench/, which join on their own options.
    if(NOT parent AND CMAKE_CURRENT_SOURCE_DIR STREQUAL PROJECT_SOURCE_DIR)
      continue()
    endif()
    if(parent)
      set(pattern "${parent}/*/CMakeLists.txt")
    else()
      set(pattern "*/CMakeLists.txt")
    endif()
    file(GLOB present RELATIVE "${CMAKE_CURRENT_SOURCE_DIR}" CONFIGURE_DEPENDS "${pattern}")
    foreach(list_file IN LISTS present)
      get_filename_component(folder "${list_file}" DIRECTORY)
      if(NOT folder IN_LIST ARGN)
        message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${folder} has a CMakeLists.txt but is not listed "
          "in ${CMAKE_CURRENT_LIST_FILE}")
      endif()
    endforeach()
  endforeach()
  foreach(folder IN LISTS ARGN)
    add_subdirectory(${folder})
  endforeach()
endfunction()

# varnelo_add_library(name [SHARED|INTERFACE] SOURCES ... [PUBLIC_LIBS ...] [PRIVATE_LIBS ...])
# A folder's library. Sources are listed, never globbed. PUBLIC_LIBS are the targets whose headers
# this target's headers include, PRIVATE_LIBS those only its sources use: every target names what it
# includes itself rather than counting on what another target brings.
function(varnelo_add_library name)
  cmake_parse_arguments(ARG "SHARED;INTERFACE" "" "SOURCES;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  if(ARG_INTERFACE)
    # Headers only: what they include is all public.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE ${ARG_PUBLIC_LIBS})
  else()
    if(NOT ARG_SOURCES)
      message(FATAL_ERROR "varnelo_add_library(${name}): no SOURCES listed")
    endif()
    if(ARG_SHARED)
      add_library(${name} SHARED ${ARG_SOURCES})
    else()
      add_library(${name} STATIC ${ARG_SOURCES})
    endif()
    target_link_libraries(${name} PUBLIC ${ARG_PUBLIC_LIBS} PRIVATE ${ARG_PRIVATE_LIBS})
    varnelo_apply_options(${name})
  endif()
  # The first library of a folder is the one its headers belong to (varnelo_check_dependencies).
  varnelo_folder_of("${CMAKE_CURRENT_SOURCE_DIR}/x" folder)
  get_property(owner GLOBAL PROPERTY VARNELO_LIBRARY_OF_${folder})
  if(NOT owner)
    set_property(GLOBAL PROPERTY VARNELO_LIBRARY_OF_${folder} ${name})
    set_property(GLOBAL APPEND PROPERTY VARNELO_FOLDERS_WITH_LIBRARY ${folder})
  endif()
endfunction()

# The layered folder of a file (as scripts/check-layers.sh counts them: platform/x, src/x,
# src/plugin/entry, platform/report/x, host/x, schema), or "" for any other.
function(varnelo_folder_of file out)
  file(RELATIVE_PATH rel "${PROJECT_SOURCE_DIR}" "${file}")
  string(REPLACE "/" ";" parts "${rel}")
  list(LENGTH parts n)
  set(folder "")
  if(rel MATCHES "^src/plugin/entry/")
    set(folder src/plugin/entry)
  elseif(rel MATCHES "^platform/report/[^/]+/" AND n GREATER 3)
    # The report engine is one library per part.
    list(GET parts 2 part)
    set(folder platform/report/${part})
  elseif(rel MATCHES "^(platform|src|host)/" AND n GREATER 2)
    list(GET parts 0 layer)
    list(GET parts 1 name)
    set(folder ${layer}/${name})
  elseif(rel MATCHES "^schema/")
    set(folder schema)
  endif()
  set(${out} "${folder}" PARENT_SCOPE)
endfunction()

# Every folder's library links, itself, the library of each folder its files include: nothing
# compiles only because another target happens to bring a dependency along. Called once at the end
# of the configure.
function(varnelo_check_dependencies)
  get_property(folders GLOBAL PROPERTY VARNELO_FOLDERS_WITH_LIBRARY)
  set(problems "")
  foreach(folder IN LISTS folders)
    get_property(target GLOBAL PROPERTY VARNELO_LIBRARY_OF_${folder})
    file(GLOB_RECURSE files "${PROJECT_SOURCE_DIR}/${folder}/*.h" "${PROJECT_SOURCE_DIR}/${folder}/*.cpp")
    get_target_property(links ${target} LINK_LIBRARIES)
    get_target_property(interface_links ${target} INTERFACE_LINK_LIBRARIES)
    list(APPEND links ${interface_links})
    set(needed "")
    foreach(file IN LISTS files)
      varnelo_folder_of("${file}" own)
      if(NOT own STREQUAL folder)
        continue() # a deeper folder with a library of its own
      endif()
      file(STRINGS "${file}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"(platform|src|host|schema)/")
      foreach(line IN LISTS includes)
        string(REGEX REPLACE "^[^\"]*\"([^\"]+)\".*$" "\\1" path "${line}")
        varnelo_folder_of("${PROJECT_SOURCE_DIR}/${path}" other)
        if(other AND NOT other STREQUAL folder)
          list(APPEND needed ${other})
        endif()
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES needed)
    foreach(other IN LISTS needed)
      get_property(library GLOBAL PROPERTY VARNELO_LIBRARY_OF_${other})
      if(library AND NOT library IN_LIST links)
        string(APPEND problems "\n  ${target} (${folder}) includes ${other} but does not link ${library}")
      endif()
    endforeach()
  endforeach()
  if(problems)
    message(FATAL_ERROR "Targets that do not name what they include:${problems}")
  endif()
endfunction()

# varnelo_add_executable(name SOURCES ... [LIBS ...])
function(varnelo_add_executable name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  varnelo_apply_options(${name})
endfunction()

# varnelo_add_test(name SOURCES ... [LIBS ...] [LABELS ...] [ENVIRONMENT ...])
# One GoogleTest executable; its cases are registered with ctest one by one.
# Programs are named test_<folder>[_<variant>], their files <thing>_test.cpp.
function(varnelo_add_test name)
  if(NOT name MATCHES "^test_")
    message(FATAL_ERROR "varnelo_add_test(${name}): test programs are named test_<folder>[_<variant>]")
  endif()
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS;LABELS;ENVIRONMENT" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main GTest::gmock)
  varnelo_apply_options(${name})
  # The environment travels through a launcher: list-valued ctest properties do not survive
  # gtest_discover_tests, and the launcher also covers the discovery run itself.
  set(environment "QT_QPA_PLATFORM=offscreen")
  if(VARNELO_SANITIZE)
    # Undefined behaviour fails the test rather than only printing a line in its log.
    list(APPEND environment "LSAN_OPTIONS=suppressions=${PROJECT_SOURCE_DIR}/cmake/lsan.supp"
      "UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1")
  endif()
  set_target_properties(${name} PROPERTIES CROSSCOMPILING_EMULATOR
    "${CMAKE_COMMAND};-E;env;${environment};${ARG_ENVIRONMENT}")
  set(props TIMEOUT 300)
  if(ARG_LABELS)
    list(APPEND props LABELS "${ARG_LABELS}")
  endif()
  # Parameter values stay out of the names: a printed value may be heap bytes that differ by build.
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 NO_PRETTY_VALUES PROPERTIES ${props})
endfunction()
