# Resource embedding: a table of (type, number) -> bytes linked into the executables.
#
#   veldmoor_embedded_resources(TARGET name ENTRIES type number file [type number file ...]
#                               [DEPENDS target ...])
#
# generates an assembly file that pulls every file in with .incbin and a C++ table that
# resources/embedded_resources.h exposes. Files may live in the source or the build tree;
# a change to any of them relinks the table.
function(veldmoor_embedded_resources)
  cmake_parse_arguments(ARG "" "TARGET" "ENTRIES;DEPENDS" ${ARGN})
  set(asm "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_data.S")
  set(table "${CMAKE_CURRENT_BINARY_DIR}/${ARG_TARGET}_table.cpp")
  set(asm_text "/* Generated: embedded resource bytes. */\n.section .rodata\n")
  set(decl_text "")
  set(rows "")
  set(files "")
  list(LENGTH ARG_ENTRIES count)
  math(EXPR last "${count} - 1")
  set(index 0)
  if(count GREATER 0)
    foreach(i RANGE 0 ${last} 3)
      math(EXPR j "${i} + 1")
      math(EXPR k "${i} + 2")
      list(GET ARG_ENTRIES ${i} type)
      list(GET ARG_ENTRIES ${j} number)
      list(GET ARG_ENTRIES ${k} file)
      string(APPEND asm_text ".balign 16\n.global veldmoor_res_${index}_begin\nveldmoor_res_${index}_begin:\n.incbin \"${file}\"\n.global veldmoor_res_${index}_end\nveldmoor_res_${index}_end:\n.byte 0\n")
      string(APPEND decl_text "extern \"C\" const unsigned char veldmoor_res_${index}_begin[];\nextern \"C\" const unsigned char veldmoor_res_${index}_end[];\n")
      string(APPEND rows "    {\"${type}\", ${number}, veldmoor_res_${index}_begin, static_cast<std::size_t>(veldmoor_res_${index}_end - veldmoor_res_${index}_begin)},\n")
      list(APPEND files "${file}")
      math(EXPR index "${index} + 1")
    endforeach()
  endif()
  string(APPEND asm_text ".section .note.GNU-stack,\"\",@progbits\n")
  if(index EQUAL 0)
    set(rows "    {\"\", 0, nullptr, 0},\n")
  endif()
  file(GENERATE OUTPUT "${asm}" CONTENT "${asm_text}")
  file(GENERATE OUTPUT "${table}" CONTENT
"// Generated: the table of embedded resources.
#include \"resources/embedded_resources.h\"

${decl_text}
namespace veldmoor {
namespace {
const EmbeddedResource kResources[] = {
${rows}};
}  // namespace

std::span<const EmbeddedResource> embeddedResources() {
    return std::span<const EmbeddedResource>(kResources, ${index});
}
}  // namespace veldmoor
")
  add_library(${ARG_TARGET} STATIC "${asm}" "${table}")
  target_include_directories(${ARG_TARGET} PUBLIC ${CMAKE_SOURCE_DIR})
  set_source_files_properties("${asm}" PROPERTIES OBJECT_DEPENDS "${files}")
  if(ARG_DEPENDS)
    add_dependencies(${ARG_TARGET} ${ARG_DEPENDS})
  endif()
endfunction()
