# Gameplay recording (FFmpeg's libraries).
if(TARGET PkgConfig::FFMPEG)
  target_link_libraries(wb_services PUBLIC PkgConfig::FFMPEG)
  target_compile_definitions(wb_services PUBLIC WB_HAVE_FFMPEG=1)
endif()
