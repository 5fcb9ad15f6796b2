# kelto_embed_resources(TARGET target FILE resource-file)
# Builds the resource file (shared/locale's format) into the module or program
# `target` as its own resources: the locale library finds them through
# kelto::locale::moduleResourceText(), which the generated source defines.
set(KELTO_EMBED_RESOURCE_SCRIPT "${CMAKE_CURRENT_LIST_DIR}/EmbedResourceFile.cmake")

function(kelto_embed_resources)
  cmake_parse_arguments(E "" "TARGET;FILE" "" ${ARGN})
  get_filename_component(input "${E_FILE}" ABSOLUTE)
  set(output "${CMAKE_CURRENT_BINARY_DIR}/${E_TARGET}_resources.cpp")
  add_custom_command(
    OUTPUT "${output}"
    COMMAND ${CMAKE_COMMAND} -DINPUT=${input} -DOUTPUT=${output} -P "${KELTO_EMBED_RESOURCE_SCRIPT}"
    DEPENDS "${input}" "${KELTO_EMBED_RESOURCE_SCRIPT}"
    COMMENT "Embedding the resources of ${E_TARGET}"
    VERBATIM)
  target_sources(${E_TARGET} PRIVATE "${output}")
  target_link_libraries(${E_TARGET} PRIVATE kelto_locale)
endfunction()
