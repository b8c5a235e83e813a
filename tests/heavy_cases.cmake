# The long GoogleTest cases, as ctest should schedule them. ctest reads this file after it has
# discovered the cases of every program (a name no program has any more is ignored). COST is a
# case's seconds on two cores, so ctest starts it early (costliest first); PROCESSORS 2 marks a
# case that keeps two cores busy by itself (the real window's software OpenGL draws on threads).
# A new case that starts the game gets its line here; see "Tests and the time of ./check" in
# the README.
set_tests_properties(ScriptedRun.FourSeatsHudKeepsOffTheArenaAndTagsEveryVehicleAtEverySize PROPERTIES COST 70)
set_tests_properties(ScriptedRun.EveryScreenInJapaneseShowsOnlyTextsOfTheLanguageTable PROPERTIES COST 40)
foreach(lang de fr es pt_BR ru)
  set_tests_properties(LaterLanguages/ScriptedRunInLanguage.EveryScreenShowsOnlyTextsOfItsTable/${lang} PROPERTIES COST 40)
endforeach()
set_tests_properties(RealWindow.SoundOnTheDiskDriverHasMenuMusicAClickAndAMatch PROPERTIES COST 29 PROCESSORS 2)
set_tests_properties(RealWindow.TheOpenGLRendererDrawsTheMenuAndAMatchLikeTheSoftwareOne PROPERTIES COST 26 PROCESSORS 2)
set_tests_properties(ScriptedRun.RemoteAndKeyboardAloneReachEveryScreen PROPERTIES COST 28)
set_tests_properties(ScriptedRun.OneControllerAloneFromLaunchToRematchAndThroughThePanels PROPERTIES COST 28)
set_tests_properties(ScriptedRun.MissionFromTheListLostInTwoRoundsKeepsTheNextOneLocked PROPERTIES COST 25)
set_tests_properties(ScriptedRun.PairOnOneKeyboardFromLaunchToRematchWithPause PROPERTIES COST 24)
set_tests_properties(ScriptedRun.SameScreenMatchByTouchToTheRankingAndHome PROPERTIES COST 19)
set_tests_properties(ScriptedRun.RemoteAloneOpensAndClosesEveryTile PROPERTIES COST 18)
set_tests_properties(ScriptedRun.RemoteTypesAnAddressOnThePadAndTheNextRunRemembersIt PROPERTIES COST 16)
set_tests_properties(ScriptedRun.TheLastCrashIsHeldThenTheWinnerThenTheRanking PROPERTIES COST 14)
set_tests_properties(SaveFolderRun.ASecondGameOnTheSameSaveFolderNeverOverwritesTheFirst PROPERTIES COST 14)
set_tests_properties(ShopRun.BuyingAndUsingThroughTheRealGameEndsUpInTheProgressFile PROPERTIES COST 14)
set_tests_properties(ScriptedRun.MissionPausedByTheRemoteStandsStill PROPERTIES COST 13)
set_tests_properties(EndToEnd.SameScreenMatchFromTheMenuThroughTheCountdown PROPERTIES COST 11)
set_tests_properties(ShotsTest.EveryScreenInEveryLanguageFitsItsTexts PROPERTIES COST 11)
set_tests_properties(SaveFolderRun.TheGameStartsOnAFifoAHugeFileOrAPlantedLink PROPERTIES COST 10)
set_tests_properties(GameRun.TheMenuPanelRecordsAPlayableFileAndTheSwitchIsKept PROPERTIES COST 9)
set_tests_properties(ScriptedRun.ShopNamesEveryHeroInJapaneseAndLocksTheHeroesOfAnArenaNotOwned PROPERTIES COST 9)
set_tests_properties(GameRun.ALostMissionRoundLeavesItsEventsInTheJournalInCallOrder PROPERTIES COST 8)
set_tests_properties(ScriptedRun.SmallTextAt800x600DrawsEveryGlyphOnEveryScreen PROPERTIES COST 7)
set_tests_properties(UnreadableFiles.EveryFileReadOrWrittenIsRefusedInTimeAndLeftInPlace PROPERTIES COST 34)
