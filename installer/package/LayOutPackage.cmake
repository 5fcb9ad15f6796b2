# Lays out Setwise's installation package from the staged tree, as the
# installer reads it. Run with
#   cmake -DSTAGE_DIR=<staged tree> -DSOURCE_DIR=<installer/package> -DPACKAGE_DIR=<folder>
#         [-DWITH_CREDENTIALS=ON] -P LayOutPackage.cmake
# The staged setting folder also holds plmsim's test credentials (its CA and
# the file server's cipher salts): they go into the package only with
# WITH_CREDENTIALS, which the tests and the demo ask for. Deliverables that are
# not staged are left out.
cmake_minimum_required(VERSION 3.25)
foreach(variable STAGE_DIR SOURCE_DIR PACKAGE_DIR)
  if(NOT ${variable})
    message(FATAL_ERROR "LayOutPackage: ${variable} is not set")
  endif()
endforeach()
if(NOT EXISTS "${STAGE_DIR}/common/platform/bin/Setwise")
  message(FATAL_ERROR "LayOutPackage: ${STAGE_DIR} holds no staged Setwise; build and install first")
endif()

set(credentials FileServerCipher.ini ServerTrust.ini plmsim-ca.pem)
# Programs of the stand-ins for AutoCAD and SolidWorks: they belong to the
# machine, not to the package.
set(stand_ins acadhost swhost libkelto_acad.so libkelto_hostscript.so libkelto_sldworks.so)

file(REMOVE_RECURSE "${PACKAGE_DIR}")
file(MAKE_DIRECTORY "${PACKAGE_DIR}")

# Copies `from` (a file or a folder's content) to `to` when it is staged.
function(copy_staged from to)
  if(IS_DIRECTORY "${from}")
    file(COPY "${from}/" DESTINATION "${to}" USE_SOURCE_PERMISSIONS)
  elseif(EXISTS "${from}")
    file(COPY "${from}" DESTINATION "${to}" USE_SOURCE_PERMISSIONS)
  endif()
endfunction()

copy_staged("${STAGE_DIR}/Bootpad" "${PACKAGE_DIR}")
copy_staged("${SOURCE_DIR}/doc" "${PACKAGE_DIR}/doc")

# common/: the programs, their settings and skins, the DWG reader, the
# agreement, the menu icons and the updater.
file(GLOB programs "${STAGE_DIR}/common/platform/bin/*")
foreach(program ${programs})
  get_filename_component(name "${program}" NAME)
  if(IS_DIRECTORY "${program}" AND NOT name STREQUAL "Log")
    copy_staged("${program}" "${PACKAGE_DIR}/common/platform/bin/${name}")
  elseif(NOT IS_DIRECTORY "${program}" AND NOT name IN_LIST stand_ins)
    copy_staged("${program}" "${PACKAGE_DIR}/common/platform/bin")
  endif()
endforeach()
# The client logs only into a "Log" folder beside it: an empty one, since the
# staged one holds the logs of runs on this machine.
file(MAKE_DIRECTORY "${PACKAGE_DIR}/common/platform/bin/Log")
file(GLOB settings "${STAGE_DIR}/common/platform/setting/*")
foreach(setting ${settings})
  get_filename_component(name "${setting}" NAME)
  if(WITH_CREDENTIALS OR NOT name IN_LIST credentials)
    copy_staged("${setting}" "${PACKAGE_DIR}/common/platform/setting")
  endif()
endforeach()
foreach(folder dwgread plotstyles)
  copy_staged("${STAGE_DIR}/common/platform/${folder}" "${PACKAGE_DIR}/common/platform/${folder}")
endforeach()
copy_staged("${STAGE_DIR}/common/corp" "${PACKAGE_DIR}/common/corp")
copy_staged("${SOURCE_DIR}/corp/licence.txt" "${PACKAGE_DIR}/common/corp")
copy_staged("${SOURCE_DIR}/menu_icon" "${PACKAGE_DIR}/common/menu_icon")
copy_staged("${STAGE_DIR}/common/Update" "${PACKAGE_DIR}/common/Update")

# plugin/: AutoCAD's shared part with our templates, fonts and the viewer
# programs, the AutoCAD 2018 module, and the SolidWorks add-in.
# writedwg/ holds the viewer programs, where Draftlink looks for them, with
# whatever is staged beside them; what they log beside themselves stays out.
copy_staged("${STAGE_DIR}/plugin/acad/common" "${PACKAGE_DIR}/plugin/acad/common")
file(GLOB_RECURSE run_logs "${PACKAGE_DIR}/plugin/acad/common/writedwg/*_log.txt")
if(run_logs)
  file(REMOVE ${run_logs})
endif()
copy_staged("${SOURCE_DIR}/acad" "${PACKAGE_DIR}/plugin/acad/common")
copy_staged("${STAGE_DIR}/plugin/acad/acad2018" "${PACKAGE_DIR}/plugin/acad/acad2018")
copy_staged("${SOURCE_DIR}/acad2018" "${PACKAGE_DIR}/plugin/acad/acad2018")
copy_staged("${STAGE_DIR}/plugin/solidworks" "${PACKAGE_DIR}/plugin/solidworks")

# Local/: the plug-ins' locale file; their language files lie beside the plug-ins.
copy_staged("${STAGE_DIR}/Local" "${PACKAGE_DIR}/Local")
