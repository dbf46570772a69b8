# Compiles Java sources into a classes folder for the tests that start a Java VM, warnings
# as errors, again whenever a source changes. Sets <target>_DIR to the folder.
function(tabrio_java_classes target comment)
  set(classes ${CMAKE_CURRENT_BINARY_DIR}/classes)
  add_custom_command(
    OUTPUT ${classes}/compiled.stamp
    COMMAND ${CMAKE_COMMAND} -E rm -rf ${classes}
    COMMAND ${Java_JAVAC_EXECUTABLE} -encoding UTF-8 -Xlint:all -Werror -d ${classes} ${ARGN}
    COMMAND ${CMAKE_COMMAND} -E touch ${classes}/compiled.stamp
    DEPENDS ${ARGN}
    COMMENT "${comment}")
  add_custom_target(${target} DEPENDS ${classes}/compiled.stamp)
  set(${target}_DIR ${classes} PARENT_SCOPE)
endfunction()
