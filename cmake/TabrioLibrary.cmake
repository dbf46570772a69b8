# One static library per top-level folder. Each library sees only its own folder
# and the folders of the libraries it links: its include root holds a single link
# to its own sources, so an include of a folder above it fails to build.

function(tabrio_include_root name folder)
  set(root ${CMAKE_BINARY_DIR}/include-roots/${name})
  get_filename_component(leaf ${folder} NAME)
  file(MAKE_DIRECTORY ${root})
  if(NOT EXISTS ${root}/${leaf})
    file(CREATE_LINK ${folder} ${root}/${leaf} SYMBOLIC)
  endif()
  set(TABRIO_INCLUDE_ROOT ${root} PARENT_SCOPE)
endfunction()

# tabrio_library(<name> [DEPENDS <libraries linked publicly>...] [PRIVATE <libraries>...]
#                [EXCLUDE <sources of the folder kept out, such as a program's main>...])
function(tabrio_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${ARG_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  # A subfolder with a CMakeLists.txt of its own is a library of its own (settings/slots).
  file(GLOB_RECURSE nested LIST_DIRECTORIES false ${CMAKE_CURRENT_SOURCE_DIR}/*/CMakeLists.txt)
  foreach(file ${nested})
    get_filename_component(dir ${file} DIRECTORY)
    list(FILTER sources EXCLUDE REGEX "^${dir}/")
  endforeach()
  add_library(${name} STATIC ${sources})
  tabrio_include_root(${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_include_directories(${name} PUBLIC ${TABRIO_INCLUDE_ROOT})
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE})
endfunction()
