# SPDX-License-Identifier: MIT
# Run by `cmake --install`: writes QVcmd.pc for the prefix being installed
# into (CMAKE_INSTALL_PREFIX as the install step sees it, --prefix
# included) and installs it into QVCMD_PC_DIR under it.
#   QVCMD_PC_TEMPLATE  QVcmd.pc.in with every value but the prefix filled in
#   QVCMD_PC_DIR       the pkg-config folder, relative to the prefix
#   QVCMD_PC_WORK_DIR  where to write it first

if(CMAKE_INSTALL_PREFIX STREQUAL "/usr")
  set(QVCMD_PC_PREFIX /usr)
else()
  file(RELATIVE_PATH up /${QVCMD_PC_DIR} /)
  string(REGEX REPLACE "/$" "" up "${up}")
  set(QVCMD_PC_PREFIX "\${pcfiledir}/${up}")
endif()
string(MD5 key "${CMAKE_INSTALL_PREFIX}")
set(pc_dir "${QVCMD_PC_WORK_DIR}/pc-${key}")
configure_file("${QVCMD_PC_TEMPLATE}" "${pc_dir}/QVcmd.pc" @ONLY)
# file(INSTALL) puts DESTDIR in front by itself.
file(INSTALL "${pc_dir}/QVcmd.pc" DESTINATION "${CMAKE_INSTALL_PREFIX}/${QVCMD_PC_DIR}")
