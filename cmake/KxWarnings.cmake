# Warnings and sanitizers for the project's own targets.
function(kx_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor)
  if(KX_WERROR)
    target_compile_options(${target} PRIVATE -Werror)
  endif()
endfunction()

option(KX_SANITIZE_FULL_DEBUG "Full debug information in the sanitizer build (else line tables only)" OFF)
if(KX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
  # The sanitizers' reports need the line tables (file:line in each frame);
  # the rest of the debug information costs a tenth of the compile time.
  if(NOT KX_SANITIZE_FULL_DEBUG)
    add_compile_options(-g1)
  endif()
endif()

if(KX_TSAN)
  if(KX_SANITIZE)
    message(FATAL_ERROR "KX_TSAN and KX_SANITIZE cannot be combined")
  endif()
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()
