# Field input: the line editor and the numeric field.
add_vx_test(field_editor_tests SOURCES field_editor_test.cpp LIBS input5)
add_vx_test(numeric_field_tests SOURCES numeric_field_test.cpp LIBS input5)
