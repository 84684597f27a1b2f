# Extracts vkdiag.chm and checks that its topic intro.htm is there and
# explains the four exports and the two macros.
find_program(EXTRACT extract_chmLib REQUIRED)
file(REMOVE_RECURSE ${WORK})
execute_process(COMMAND ${EXTRACT} ${CHM} ${WORK} RESULT_VARIABLE rc OUTPUT_QUIET)
if(NOT rc EQUAL 0 OR NOT EXISTS ${WORK}/intro.htm)
  message(FATAL_ERROR "intro.htm is not in ${CHM}")
endif()
file(READ ${WORK}/intro.htm topic)
foreach(name SimpleAssert AdvancedAssert GetModuleName SendMail VK_SIMPLE_ASSERT VK_ADVANCED_ASSERT)
  if(NOT topic MATCHES "<h3>${name}</h3>" AND NOT topic MATCHES "\n${name}\\(|<pre>${name}\\(")
    message(FATAL_ERROR "intro.htm does not explain ${name}")
  endif()
endforeach()
