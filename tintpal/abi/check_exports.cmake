# Compares the public members that tintpal.dll exports, by their
# Microsoft-decorated names, with the table in exported_names.txt. The class
# exports its private members too; only the public ones are the driver's.
#   cmake -DREADOBJ=llvm-readobj -DUNDNAME=llvm-undname -DDLL=tintpal.dll
#         -DTABLE=exported_names.txt -P check_exports.cmake
execute_process(COMMAND ${READOBJ} --coff-exports ${DLL} OUTPUT_VARIABLE listing COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "Name: [^\n]+" exports "${listing}")
list(TRANSFORM exports REPLACE "^Name: " "")

# llvm-undname prints each name, then its declaration, then a blank line.
execute_process(COMMAND ${UNDNAME} ${exports} OUTPUT_VARIABLE shown COMMAND_ERROR_IS_FATAL ANY)
string(REGEX MATCHALL "[^\n]+\npublic: [^\n]+" pairs "${shown}")
set(public "")
foreach(pair IN LISTS pairs)
  string(REGEX REPLACE "\n.*" "" name "${pair}")
  string(REGEX REPLACE "^[^\n]+\n" "" declaration_of_${name} "${pair}")
  list(APPEND public ${name})
endforeach()

file(STRINGS ${TABLE} expected REGEX "^[^#]")

set(missing ${expected})
list(REMOVE_ITEM missing ${public})
set(unexpected ${public})
list(REMOVE_ITEM unexpected ${expected})

foreach(name IN LISTS missing)
  message("not exported: ${name}")
endforeach()
foreach(name IN LISTS unexpected)
  message("exported but not in the table: ${name}\n    ${declaration_of_${name}}")
endforeach()
list(LENGTH expected count)
if(missing OR unexpected)
  message(FATAL_ERROR "The DLL's public exports differ from ${TABLE}")
endif()
message("${count} public members exported under their expected names")
